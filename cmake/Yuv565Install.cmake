# SPDX-License-Identifier: BSD-3-Clause
# Install rules (YUV565_INSTALL): the header, libyuv565 (shared with its SONAME, or static; on
# Windows yuv565.dll in bin/ and its import library in lib/), an exported CMake package
# (find_package(yuv565 CONFIG) -> yuv565::yuv565, with a version file), yuv565.pc, the README
# and licence in share/doc/yuv565, and the tool with its man page when the tool is built.
include(CMakePackageConfigHelpers)

set(YUV565_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/yuv565)

install(TARGETS yuv565 yuv565x EXPORT yuv565Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT yuv565Targets NAMESPACE yuv565:: DESTINATION ${YUV565_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/yuv565Config.cmake.in
  ${PROJECT_BINARY_DIR}/yuv565Config.cmake INSTALL_DESTINATION ${YUV565_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/yuv565ConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/yuv565Config.cmake ${PROJECT_BINARY_DIR}/yuv565ConfigVersion.cmake
        DESTINATION ${YUV565_CMAKE_DIR})

# The prefix is found from the .pc file's own place, so `cmake --install --prefix` works. A
# static libyuv565 needs nothing a C link does not bring (memcpy, memmove and the compiler's
# CPU model from libgcc), so there is no Libs.private.
file(RELATIVE_PATH YUV565_PC_UP /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" YUV565_PC_UP "${YUV565_PC_UP}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/yuv565.pc.in ${PROJECT_BINARY_DIR}/yuv565.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/yuv565.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
configure_file(${CMAKE_CURRENT_LIST_DIR}/yuv565x.pc.in ${PROJECT_BINARY_DIR}/yuv565x.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/yuv565x.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(TARGET yuv565_tool)
  install(TARGETS yuv565_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The man page is made from the tool's own help, so only where the tool runs at build time.
  find_program(YUV565_HELP2MAN help2man)
  if(YUV565_HELP2MAN AND NOT CMAKE_CROSSCOMPILING)
    set(_man ${PROJECT_BINARY_DIR}/yuv565.1)
    add_custom_command(OUTPUT ${_man}
      COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:yuv565_tool> -DOUTPUT=${_man}
              -DHELP2MAN=${YUV565_HELP2MAN} -P ${CMAKE_CURRENT_LIST_DIR}/Yuv565ManPage.cmake
      DEPENDS yuv565_tool ${CMAKE_CURRENT_LIST_DIR}/Yuv565ManPage.cmake
      COMMENT "Man page yuv565.1 from the tool's help" VERBATIM)
    add_custom_target(yuv565_man ALL DEPENDS ${_man})
    install(FILES ${_man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    message(STATUS "yuv565: no man page for the tool (needs help2man and a native build)")
  endif()
endif()
