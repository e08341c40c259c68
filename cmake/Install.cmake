# `cmake --install` puts the static libraries, their headers (flat, under include/glintvale,
# since they include each other by bare name), the image tool and a package configuration
# for find_package(Glintvale CONFIG) under the prefix.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(GLINTVALE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Glintvale)

# Consumers write #include <glintvale/LoaderRegistry.h>; the installed headers find each other
# through the file set's own folder.
install(TARGETS texture engine objects EXPORT GlintvaleTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/glintvale
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
)
install(TARGETS glintvale-texture RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(EXPORT GlintvaleTargets NAMESPACE Glintvale:: DESTINATION ${GLINTVALE_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/GlintvaleConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/GlintvaleConfig.cmake INSTALL_DESTINATION ${GLINTVALE_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/GlintvaleConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/GlintvaleConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/GlintvaleConfigVersion.cmake
  DESTINATION ${GLINTVALE_PACKAGE_DIR})
