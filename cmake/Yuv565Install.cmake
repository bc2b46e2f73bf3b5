# Install rules: the header, libyuv565 (shared with its SONAME, or static), an exported CMake
# package (find_package(yuv565 CONFIG) -> yuv565::yuv565, with a version file) and yuv565.pc.
# The tool installs itself from tools/CMakeLists.txt.
include(CMakePackageConfigHelpers)

set(YUV565_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/yuv565)

install(TARGETS yuv565 EXPORT yuv565Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT yuv565Targets NAMESPACE yuv565:: DESTINATION ${YUV565_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/yuv565Config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/yuv565Config.cmake INSTALL_DESTINATION ${YUV565_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/yuv565ConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/yuv565Config.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/yuv565ConfigVersion.cmake
        DESTINATION ${YUV565_CMAKE_DIR})

# A static libyuv565 holds C++ objects: a C program linking it needs the C++ runtime.
if(BUILD_SHARED_LIBS)
  set(YUV565_PC_LIBS_PRIVATE "")
else()
  set(YUV565_PC_LIBS_PRIVATE "-lstdc++")
endif()
# The prefix is found from the .pc file's own place, so `cmake --install --prefix` works.
file(RELATIVE_PATH YUV565_PC_UP /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" YUV565_PC_UP "${YUV565_PC_UP}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/yuv565.pc.in ${CMAKE_CURRENT_BINARY_DIR}/yuv565.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/yuv565.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
