# Install rules: what `cmake --install` and the Debian packages put where.
#   Runtime      programs, baked fonts, the demo sign, docs, the desktop
#                entry, icon and AppStream data, bash completions
#   lib<name>    one shared library (versioned names), for its own package
#   Development  public C headers, lib<name>.so links, pkg-config files,
#                the CMake package (find_package(signworks)), systemd user
#                units of the simulators
#   Manpages     a page per program made by help2man from --help/--version
#   Python       the Python package plantlink (plantlink/python)
# Included at the end of the top-level CMakeLists.txt, when every module's
# targets exist, so module folders need no install lines of their own.
include(CMakePackageConfigHelpers)

set(SW_INCLUDE_SUBDIR signworks)
set(SW_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/signworks)
set(SW_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/signworks)

# The delivered programs, with the line help2man puts under NAME.
set(SW_PROGRAM_SUMMARIES
  "signdesk=lay out and show the content of an LED information sign"
  "cardsim=controller-card simulator for the sign tools and libraries"
  "tagsim=tagserver simulator for the plant data client"
  "cardctl=send text commands and information requests to a controller card"
  "flashcard=download firmware to a controller card"
  "qvt=read and write plant data through a tagserver"
  "fontbake=bake the sign's HZK and ASC bitmap font files from free fonts")

get_property(SW_LIBRARIES GLOBAL PROPERTY SW_SHARED_LIBRARIES)

# --- libraries, headers, pkg-config -------------------------------------------
set(SW_PKGCONFIG_DIR ${CMAKE_BINARY_DIR}/pkgconfig)
foreach(library IN LISTS SW_LIBRARIES)
  # Public headers: the include/ folders the library gives its users. Inside
  # the build they are used where they are; installed ones under one folder.
  get_target_property(directories ${library} INTERFACE_INCLUDE_DIRECTORIES)
  set(build_interface "")
  foreach(directory IN LISTS directories)
    if(directory MATCHES "/include$" AND IS_DIRECTORY ${directory})
      install(DIRECTORY ${directory}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${SW_INCLUDE_SUBDIR}
        COMPONENT Development FILES_MATCHING PATTERN "*.h")
    endif()
    list(APPEND build_interface "$<BUILD_INTERFACE:${directory}>")
  endforeach()
  set_target_properties(${library} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${build_interface}")

  # Libraries beside each other find their siblings (cardkit needs wirelink).
  set_target_properties(${library} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${library} EXPORT signworksTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT lib${library} NAMELINK_COMPONENT Development
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${SW_INCLUDE_SUBDIR})

  # The prefix is the one installed into (cmake --install --prefix, /usr in
  # the package), so it is filled in at install time.
  set(SW_PC_NAME ${library})
  set(SW_PC_PREFIX_AT_INSTALL "@SW_PC_PREFIX@")
  set(pc ${SW_PKGCONFIG_DIR}/signworks-${library}.pc)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/library.pc.in ${pc}.in @ONLY)
  install(CODE "
    set(SW_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    configure_file(\"${pc}.in\" \"${pc}\" @ONLY)" COMPONENT Development)
  install(FILES ${pc} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)
endforeach()

# --- the CMake package -------------------------------------------------------
install(EXPORT signworksTargets NAMESPACE signworks:: DESTINATION ${SW_CMAKE_PACKAGE_DIR}
  COMPONENT Development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/signworksConfig.cmake.in
  ${CMAKE_BINARY_DIR}/cmake/signworksConfig.cmake
  INSTALL_DESTINATION ${SW_CMAKE_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/cmake/signworksConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/cmake/signworksConfig.cmake ${CMAKE_BINARY_DIR}/cmake/signworksConfigVersion.cmake
  DESTINATION ${SW_CMAKE_PACKAGE_DIR} COMPONENT Development)

# --- programs ----------------------------------------------------------------
set(SW_INSTALLED_PROGRAMS "")
foreach(entry IN LISTS SW_PROGRAM_SUMMARIES)
  string(REGEX REPLACE "=.*" "" program "${entry}")
  if(TARGET ${program})
    list(APPEND SW_INSTALLED_PROGRAMS ${program})
  endif()
endforeach()
install(TARGETS ${SW_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)

# --- shared data: fonts baked from Debian's free fonts, the demo sign, docs ---
# Laid out as a signdesk program directory (Font/fonts/font_libs/...), so an
# installed signdesk copies it into its data directory as it is. Not in
# <build>/share/signworks: a signdesk in <build>/bin would take that for an
# installed program's data and move into the per-user directory.
set(SW_BAKED_FONTS_DIR ${CMAKE_BINARY_DIR}/baked-fonts)
if(TARGET fontbake)
  set(stamp ${SW_BAKED_FONTS_DIR}/Font/fonts/font_libs/HZK/32/HZK32)
  add_custom_command(OUTPUT ${stamp}
    # In the sanitizer build fontconfig's own caches count as leaks and
    # would fail the step; the baked bytes are the same either way.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:fontbake> --quiet ${SW_BAKED_FONTS_DIR}
    DEPENDS fontbake
    COMMENT "Baking the sign fonts into ${SW_BAKED_FONTS_DIR}")
  add_custom_target(baked_fonts ALL DEPENDS ${stamp})
  install(DIRECTORY ${SW_BAKED_FONTS_DIR}/Font DESTINATION ${SW_SHARE_DIR} COMPONENT Runtime)
endif()
set(demo ${CMAKE_SOURCE_DIR}/signdesk/render/demo)
install(FILES ${demo}/SysCfg.ini DESTINATION ${SW_SHARE_DIR}/demo COMPONENT Runtime)
install(DIRECTORY ${demo}/ledsys DESTINATION ${SW_SHARE_DIR}/demo COMPONENT Runtime)
file(GLOB SW_DOCS ${CMAKE_SOURCE_DIR}/docs/*.md)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${SW_DOCS} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Runtime)

# --- the desktop: entry, icon, AppStream metainfo; shell completions ----------
set(SW_PACKAGING_SOURCE ${CMAKE_SOURCE_DIR}/packaging)
if(TARGET signdesk)
  install(FILES ${SW_PACKAGING_SOURCE}/desktop/signdesk.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT Runtime)
  install(FILES ${SW_PACKAGING_SOURCE}/desktop/signdesk.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT Runtime)
  install(FILES ${SW_PACKAGING_SOURCE}/desktop/org.signworks.signdesk.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT Runtime)
endif()
# One completion script serves every program; bash-completion loads it by
# the command's name, looking in <prefix>/share before /usr/share. Its own
# package has a completion named cardctl already (for another program of
# that name), which a package for /usr may not replace: there ours is
# signworks-cardctl, and completes cardctl once any of the other six has
# been completed in the shell (each registers all seven) or it is sourced.
foreach(program IN LISTS SW_INSTALLED_PROGRAMS)
  if(NOT program STREQUAL "cardctl")
    install(FILES ${SW_PACKAGING_SOURCE}/completions/signworks.bash
      DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program} COMPONENT Runtime)
  endif()
endforeach()
if(TARGET cardctl)
  install(CODE "
    set(SW_CARDCTL_COMPLETION cardctl)
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
      set(SW_CARDCTL_COMPLETION signworks-cardctl)
    endif()" COMPONENT Runtime)
  install(FILES ${SW_PACKAGING_SOURCE}/completions/signworks.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME "\${SW_CARDCTL_COMPLETION}"
    COMPONENT Runtime)
endif()

# --- systemd user units of the simulators, for development and demos --------
# ExecStart names the program in the prefix actually installed into.
foreach(program cardsim tagsim)
  if(TARGET ${program})
    set(unit ${CMAKE_BINARY_DIR}/systemd/signworks-${program}.service)
    install(CODE "
      set(SW_UNIT_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
      configure_file(\"${SW_PACKAGING_SOURCE}/systemd/signworks-${program}.service.in\" \"${unit}\" @ONLY)"
      COMPONENT Development)
    install(FILES ${unit} DESTINATION lib/systemd/user COMPONENT Development)
  endif()
endforeach()

# --- what every Debian package carries in /usr/share/doc/<package> ----------
# The changelog names the maintainer of the packages: -DSW_PACKAGE_MAINTAINER
# or, as Debian's tools do, $DEBFULLNAME and $DEBEMAIL at configure time.
if(DEFINED ENV{DEBEMAIL} AND DEFINED ENV{DEBFULLNAME})
  set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(maintainer "signworks developers <maintainers@signworks.invalid>")
endif()
set(SW_PACKAGE_MAINTAINER "${maintainer}" CACHE STRING "Maintainer of the Debian packages: Name <address>")
set(SW_MAINTAINER "${SW_PACKAGE_MAINTAINER}")
configure_file(${SW_PACKAGING_SOURCE}/debian/changelog ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
execute_process(COMMAND gzip -9 -n -f -k ${CMAKE_BINARY_DIR}/packaging/changelog RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip of the Debian changelog failed")
endif()
# sw_install_package_docs(<package> <component>)
function(sw_install_package_docs package component)
  install(FILES ${SW_PACKAGING_SOURCE}/debian/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endfunction()

# --- man pages ---------------------------------------------------------------
# Made at install (and so packaging) time from the built programs, never in
# the normal build: a program whose --help or --version help2man cannot read
# stops the install here, loudly, naming the program.
set(SW_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(SW_MAN_PAGES "")
set(SW_MAN_JOBS "")
foreach(entry IN LISTS SW_PROGRAM_SUMMARIES)
  string(REGEX REPLACE "=.*" "" program "${entry}")
  string(REGEX REPLACE "^[^=]*=" "" summary "${entry}")
  if(TARGET ${program})
    list(APPEND SW_MAN_JOBS "${program}|$<TARGET_FILE:${program}>|${summary}")
    list(APPEND SW_MAN_PAGES ${SW_MAN_DIR}/${program}.1.gz)
  endif()
endforeach()
find_program(SW_HELP2MAN help2man)
install(CODE "
  set(SW_HELP2MAN \"${SW_HELP2MAN}\")
  set(SW_MAN_DIR \"${SW_MAN_DIR}\")
  set(SW_MAN_JOBS \"${SW_MAN_JOBS}\")
  set(SW_MAN_INCLUDES \"${CMAKE_SOURCE_DIR}/packaging/man\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/manpages.cmake\")" COMPONENT Manpages)
install(FILES ${SW_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Manpages)
