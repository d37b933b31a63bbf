# Debian packages through CPack (`cpack -G DEB` in the build folder):
#   signworks      programs, libraries, fonts, demo, docs, man pages
#   signworks-dev  headers, lib<name>.so links, pkg-config files, CMake package
# Dependencies on Debian's libraries come from dpkg-shlibdeps; the -dev
# package depends on the runtime package of the same version.
set(CPACK_PACKAGE_NAME signworks)
set(CPACK_PACKAGE_VENDOR "signworks")
set(CPACK_PACKAGE_CONTACT "signworks maintainers <signworks@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs' own libraries are in the package itself; dpkg-shlibdeps
# reads their shlibs through the generated control data.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME signworks)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION misc)
# Fonts the screen tool's editor texts fall back to (fontconfig's match).
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS "fonts-wqy-zenhei")
# First line the summary, then the long description.
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "LED information signs and a plant data client
The screen tool signdesk, the shared libraries cardkit, wirelink, journal,
flasher, plantlink and photomill, the simulators cardsim and tagsim, and the
tools cardctl, flashcard, qvt and fontbake, with baked sign fonts and a demo.")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME signworks-dev)
set(CPACK_DEBIAN_DEV_DESCRIPTION "LED information signs and a plant data client - development files
C headers, pkg-config files and the CMake package (find_package(signworks))
of the signworks libraries.")
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "signworks (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEV_PACKAGE_SHLIBDEPS OFF)

include(CPack)
cpack_add_component_group(runtime DISPLAY_NAME "signworks")
cpack_add_component_group(dev DISPLAY_NAME "signworks-dev")
cpack_add_component(Runtime GROUP runtime)
cpack_add_component(Manpages GROUP runtime)
cpack_add_component(Development GROUP dev DEPENDS Runtime)

# The consumer's view: an install into a temporary prefix used with
# pkg-config and find_package, and the packages unpacked into a throw-away
# root. They need every deliverable built (the default build target). Not in
# the sanitizer build: its libraries need the sanitizer runtime loaded first,
# which no outside program does. They share files the install writes in the
# build folder (pkg-config files, man pages), hence the lock.
if(NOT SW_SANITIZE)
  add_test(NAME packaging_install_consumer
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/tests/install_consumer_test.sh
            ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_LIST_DIR}/tests/consumer ${CMAKE_INSTALL_LIBDIR})
  add_test(NAME packaging_deb
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/tests/deb_package_test.sh ${CMAKE_BINARY_DIR} ${SW_INSTALLED_PROGRAMS})
  set_tests_properties(packaging_install_consumer packaging_deb PROPERTIES
    LABELS packaging TIMEOUT 300 RESOURCE_LOCK signworks_install)
endif()
