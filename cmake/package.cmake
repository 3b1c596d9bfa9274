# Install layout and the Debian package (`cmake --install`, `make package`).
#   bin/stackyard, bin/stackyard-play
#   share/stackyard/assets/   levels, boot scene, resources, the ad network's profile
#   share/stackyard/java/     the Java classes' jar (with the Java bridge)
# The binaries find share/stackyard from their own folder (engine/install_layout.h), so the tree
# works wherever it is put; the build tree has the same share/stackyard beside its binaries.
include(GNUInstallDirs)
# Installing needs the two binaries and the jar only (`make package` builds the stackyard
# target, which builds all three), not the tests and benchmarks of the whole build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

if(TARGET stackyard)
  install(TARGETS stackyard RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET stackyard-play)
  install(TARGETS stackyard-play RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${STACKYARD_ASSETS_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/stackyard/assets)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stackyard)
set(CPACK_PACKAGE_VENDOR "Stackyard")
set(CPACK_PACKAGE_CONTACT "Stackyard developers <dev@stackyard.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A 3D idle game of carrying and building")
set(CPACK_PACKAGE_INSTALL_DIRECTORY stackyard)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the binaries link (SDL2, epoxy, fmt …) become the package's dependencies;
# the JVM is loaded at run time and only makes the publisher's reports work, so it is a
# recommendation: without it the game logs why and plays on.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(STACKYARD_JAVA_BRIDGE)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "default-jre-headless (>= 2:1.17)")
endif()
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
