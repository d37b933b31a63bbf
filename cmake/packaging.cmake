# Debian packages through CPack (`cpack -G DEB` in the build folder), laid
# out as Debian lays out a library project:
#   lib<name>1         one shared library each (package named for its SONAME)
#   signworks          programs, fonts, demo, docs, man pages, desktop entry
#   signworks-dev      headers, lib<name>.so links, pkg-config files, CMake
#                      package, systemd user units of the simulators
#   python3-plantlink  the Python package, for the Python 3 it was built for
# Dependencies on Debian's libraries come from dpkg-shlibdeps; those among
# the packages themselves are written here, at the exact version built.
set(CPACK_PACKAGE_NAME signworks)
set(CPACK_PACKAGE_VENDOR "signworks")
set(CPACK_PACKAGE_CONTACT "${SW_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The packages' own libraries are not installed on the building machine:
# dpkg-shlibdeps finds them in the build and leaves them to the lines below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${SW_PROGRAMS_DIR})
# shlibs control data for every package holding a library with a SONAME.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

set(sw_exact "(= ${PROJECT_VERSION})")
set(sw_debian ${CMAKE_SOURCE_DIR}/packaging/debian)

# --- one package per library -------------------------------------------------
# Which of the project's libraries each one links.
set(SW_LIBRARY_NEEDS_cardkit wirelink)
set(SW_LIBRARY_SUMMARY_journal "timestamped log records shared between processes")
set(SW_LIBRARY_SUMMARY_wirelink "transport driver for the LED sign controller cards")
set(SW_LIBRARY_SUMMARY_cardkit "client library of the LED sign controller cards")
set(SW_LIBRARY_SUMMARY_flasher "firmware flasher of the LED sign controller cards")
set(SW_LIBRARY_SUMMARY_plantlink "plant data client of a tagserver")
set(SW_LIBRARY_SUMMARY_photomill "JPEG to BMP picture conversion")
set(SW_LIBRARY_PACKAGES "")
foreach(library IN LISTS SW_LIBRARIES)
  set(package lib${library}${PROJECT_VERSION_MAJOR})
  string(TOUPPER lib${library} group)
  list(APPEND SW_LIBRARY_PACKAGES ${package})
  sw_install_package_docs(${package} lib${library})
  set(CPACK_DEBIAN_${group}_PACKAGE_NAME ${package})
  set(CPACK_DEBIAN_${group}_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_${group}_DESCRIPTION "signworks ${library} library - ${SW_LIBRARY_SUMMARY_${library}}
The shared library lib${library}.so.${PROJECT_VERSION_MAJOR} of signworks, the software of networked
LED information signs and of a plant data client.")
  set(depends "")
  foreach(needed IN LISTS SW_LIBRARY_NEEDS_${library})
    list(APPEND depends "lib${needed}${PROJECT_VERSION_MAJOR} ${sw_exact}")
  endforeach()
  list(JOIN depends ", " CPACK_DEBIAN_${group}_PACKAGE_DEPENDS)
  # The dynamic linker's cache comes from dpkg's ldconfig trigger. Naming
  # postinst and postrm keeps CPack from writing ones that call ldconfig;
  # no such files exist (CPack says it adds no missing file), so the
  # package has no maintainer scripts.
  set(CPACK_DEBIAN_${group}_PACKAGE_CONTROL_EXTRA
    ${sw_debian}/library/triggers ${sw_debian}/library/none/postinst ${sw_debian}/library/none/postrm)
endforeach()
list(TRANSFORM SW_LIBRARY_PACKAGES APPEND " ${sw_exact}" OUTPUT_VARIABLE sw_library_depends)
list(JOIN sw_library_depends ", " sw_library_depends)

# --- programs and data ---------------------------------------------------------
sw_install_package_docs(signworks Runtime)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME signworks)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "${sw_library_depends}")
# Fonts the screen tool's editor texts fall back to (fontconfig's match).
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS "fonts-wqy-zenhei")
# First line the summary, then the long description.
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "LED information signs and a plant data client
The screen tool signdesk, the simulators cardsim and tagsim, and the tools
cardctl, flashcard, qvt and fontbake, with baked sign fonts and a demo sign.")

# --- development files ---------------------------------------------------------
sw_install_package_docs(signworks-dev Development)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME signworks-dev)
set(CPACK_DEBIAN_DEV_DESCRIPTION "LED information signs and a plant data client - development files
C headers, pkg-config files and the CMake package (find_package(signworks))
of the signworks libraries, and systemd user units that run the simulators
cardsim and tagsim as peers to develop against.")
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${sw_library_depends}, signworks ${sw_exact}")
set(CPACK_DEBIAN_DEV_PACKAGE_SHLIBDEPS OFF)

# --- the Python package --------------------------------------------------------
if(TARGET plantlink_python)
  sw_install_package_docs(python3-plantlink Python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-plantlink)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  # The extension module is built for one Python 3 minor version.
  string(REPLACE "." ";" python ${SW_PYTHON_VERSION})
  list(GET python 0 major)
  list(GET python 1 minor)
  math(EXPR next_minor "${minor} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${major}.${minor}~), python3 (<< ${major}.${next_minor}), libplantlink${PROJECT_VERSION_MAJOR} ${sw_exact}")
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION "plant data client of a tagserver - Python 3 package
The Python package plantlink: the automation objects of the signworks plant
data client (QvtClient, QvtValues, QvtValue, ...) with type stubs.")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA ${sw_debian}/python/postinst ${sw_debian}/python/prerm)
endif()

include(CPack)
cpack_add_component_group(runtime DISPLAY_NAME "signworks")
cpack_add_component_group(dev DISPLAY_NAME "signworks-dev")
cpack_add_component(Runtime GROUP runtime)
cpack_add_component(Manpages GROUP runtime)
cpack_add_component(Development GROUP dev)
foreach(library IN LISTS SW_LIBRARIES)
  cpack_add_component(lib${library})
endforeach()
if(TARGET plantlink_python)
  cpack_add_component_group(python DISPLAY_NAME "python3-plantlink")
  cpack_add_component(Python GROUP python)
endif()

# The consumer's view: an install into a temporary prefix used with
# pkg-config, find_package and Python, and the packages checked with lintian
# and unpacked into a throw-away root. They need every deliverable built
# (the default build target). Not in the sanitizer build: its libraries need
# the sanitizer runtime loaded first, which no outside program does. They
# share files the install writes in the build folder (pkg-config files, man
# pages), hence the lock.
if(NOT SW_SANITIZE AND SW_TESTS)
  add_test(NAME packaging_install_consumer
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/tests/install_consumer_test.sh
            ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_LIST_DIR}/tests/consumer ${CMAKE_INSTALL_LIBDIR})
  add_test(NAME packaging_deb
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/tests/deb_package_test.sh ${CMAKE_BINARY_DIR} ${SW_INSTALLED_PROGRAMS})
  set_tests_properties(packaging_install_consumer packaging_deb PROPERTIES
    LABELS packaging TIMEOUT 300 RESOURCE_LOCK signworks_install)
endif()
if(SW_TESTS AND NOT SW_SANITIZE AND TARGET plantlink_python)
  add_test(NAME packaging_python_wheel
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/tests/python_wheel_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(packaging_python_wheel PROPERTIES LABELS packaging TIMEOUT 300 RESOURCE_LOCK signworks_install)
endif()
if(SW_TESTS)
  add_test(NAME packaging_command_lines COMMAND ${CMAKE_CURRENT_LIST_DIR}/tests/command_line_test.sh ${SW_PROGRAMS_DIR})
  set_tests_properties(packaging_command_lines PROPERTIES LABELS packaging TIMEOUT 120)
endif()
