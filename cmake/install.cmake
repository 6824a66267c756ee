# Install rules: the tool, its manual page, and a CMake package through which a
# firmware build finds wendrel::wendrel and wendrel_add_fsdata().
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(WENDREL_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/wendrel)

# The installed tool is stripped even without "cmake --install --strip": a host
# tool in a firmware build needs no symbols.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
install(TARGETS wendrel EXPORT wendrelTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The page shows the version of project(), like the tool and the package.
configure_file(${PROJECT_SOURCE_DIR}/doc/wendrel.1 ${PROJECT_BINARY_DIR}/wendrel.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/wendrel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(EXPORT wendrelTargets NAMESPACE wendrel:: DESTINATION ${WENDREL_PACKAGE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/wendrelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/wendrelConfig.cmake
  INSTALL_DESTINATION ${WENDREL_PACKAGE_DIR})
# A host tool: a firmware build for a 32-bit target must still accept it.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/wendrelConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES
  ${PROJECT_BINARY_DIR}/wendrelConfig.cmake
  ${PROJECT_BINARY_DIR}/wendrelConfigVersion.cmake
  ${CMAKE_CURRENT_LIST_DIR}/wendrelFsdata.cmake
  DESTINATION ${WENDREL_PACKAGE_DIR})
