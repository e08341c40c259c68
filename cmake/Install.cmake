# `cmake --install` puts the libraries (static, or shared with -DBUILD_SHARED_LIBS=ON), their
# public headers (under include/glintvale, where they name each other bare), the
# image tool, a package configuration for find_package(Glintvale CONFIG) and pkg-config files
# (glintvale-image.pc, glintvale-texture.pc, glintvale.pc) under the prefix.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(GLINTVALE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Glintvale)
set(GLINTVALE_LIBRARIES image texture engine objects)

# Installed as libglintvale-texture and so on: plain libtexture or libengine would meet other
# projects' libraries in a shared prefix.
# A shared library finds the ones it is built on (the texture library its image library)
# beside it, wherever the prefix is.
foreach(library IN LISTS GLINTVALE_LIBRARIES)
  set_target_properties(${library} PROPERTIES
    OUTPUT_NAME glintvale-${library}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    INSTALL_RPATH "$ORIGIN")
endforeach()
# The installed tool finds the installed shared libraries beside it.
set_target_properties(glintvale-texture PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")

# Consumers write #include <glintvale/LoaderRegistry.h>. The texture library's public headers
# sit in its format folders, which one file set cannot gather under one base folder.
install(TARGETS ${GLINTVALE_LIBRARIES} EXPORT GlintvaleTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/glintvale
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
)
install(FILES ${GLINTVALE_IMAGE_PUBLIC_HEADERS} ${GLINTVALE_TEXTURE_PUBLIC_HEADERS}
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/glintvale)
install(TARGETS glintvale-texture RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(EXPORT GlintvaleTargets NAMESPACE Glintvale:: DESTINATION ${GLINTVALE_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/GlintvaleConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/GlintvaleConfig.cmake INSTALL_DESTINATION ${GLINTVALE_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/GlintvaleConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/GlintvaleConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/GlintvaleConfigVersion.cmake
  DESTINATION ${GLINTVALE_PACKAGE_DIR})

# pkg-config files name the dependencies by their own pkg-config names (Debian's freeglut
# installs glut.pc). The prefix is found from the file's own place, so the files hold
# wherever --prefix puts them. A static library needs its private dependencies on the
# consumer's link line too; a shared one has them recorded in itself.
set(GLINTVALE_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH GLINTVALE_PKGCONFIG_PREFIX /prefix/${GLINTVALE_PKGCONFIG_DIR} /prefix)
string(REGEX REPLACE "/$" "" GLINTVALE_PKGCONFIG_PREFIX "${GLINTVALE_PKGCONFIG_PREFIX}")
# libastcenc has no pkg-config file of its own: it is named as a library.
if(BUILD_SHARED_LIBS)
  set(GLINTVALE_IMAGE_REQUIRES "")
  set(GLINTVALE_IMAGE_REQUIRES_PRIVATE "libjpeg zlib libzstd libdeflate")
  set(GLINTVALE_IMAGE_LIBS "")
  set(GLINTVALE_IMAGE_LIBS_PRIVATE "-lastcenc")
  set(GLINTVALE_TEXTURE_REQUIRES "glintvale-image gl glew")
  set(GLINTVALE_TEXTURE_REQUIRES_PRIVATE "glu")
else()
  set(GLINTVALE_IMAGE_REQUIRES "libjpeg zlib libzstd libdeflate")
  set(GLINTVALE_IMAGE_REQUIRES_PRIVATE "")
  set(GLINTVALE_IMAGE_LIBS " -lastcenc")
  set(GLINTVALE_IMAGE_LIBS_PRIVATE "")
  set(GLINTVALE_TEXTURE_REQUIRES "glintvale-image gl glew glu")
  set(GLINTVALE_TEXTURE_REQUIRES_PRIVATE "")
endif()
foreach(package glintvale-image glintvale-texture glintvale)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${package}.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${package}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${package}.pc DESTINATION ${GLINTVALE_PKGCONFIG_DIR})
endforeach()
