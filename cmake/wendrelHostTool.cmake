# wendrel::wendrel for a project that brings wendrel in but must not build it
# with its own compiler: the executable named by WENDREL_EXECUTABLE, or else
# one built for the build machine by a separate CMake run that does not see
# the project's toolchain file.

if(WENDREL_EXECUTABLE)
  set(_wendrel_location "${WENDREL_EXECUTABLE}")
  set(_wendrel_builder "")
else()
  include(ExternalProject)
  set(_wendrel_host_dir ${PROJECT_BINARY_DIR}/host)
  get_property(_wendrel_multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(_wendrel_multi_config)
    set(_wendrel_location ${_wendrel_host_dir}/Release/wendrel${CMAKE_HOST_EXECUTABLE_SUFFIX})
  else()
    set(_wendrel_location ${_wendrel_host_dir}/wendrel${CMAKE_HOST_EXECUTABLE_SUFFIX})
  endif()
  # The compilers, flags and pkg-config paths of the environment are the
  # target's in a shell set up for a cross build: the host build sees none.
  set(_wendrel_host_env ${CMAKE_COMMAND} -E env --unset=CC --unset=CXX --unset=CFLAGS --unset=CXXFLAGS
    --unset=CPPFLAGS --unset=LDFLAGS --unset=PKG_CONFIG_PATH --unset=PKG_CONFIG_LIBDIR --unset=PKG_CONFIG_SYSROOT_DIR)
  # Built at every build so that an edit of wendrel's sources reaches the
  # tool; an up-to-date tool keeps its time stamp and runs nothing again.
  ExternalProject_Add(wendrel_host
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    PREFIX ${PROJECT_BINARY_DIR}/host-build
    BINARY_DIR ${_wendrel_host_dir}
    # An empty toolchain file, so that one named in the environment (which
    # CMake reads when the command line names none) stays the firmware's.
    CONFIGURE_COMMAND ${_wendrel_host_env} ${CMAKE_COMMAND} -G ${CMAKE_GENERATOR} -S <SOURCE_DIR> -B <BINARY_DIR>
      -DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM} -DCMAKE_TOOLCHAIN_FILE= -DCMAKE_BUILD_TYPE=Release
      -DBUILD_TESTING=OFF -DWENDREL_INSTALL=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --config Release --target wendrel
    BUILD_BYPRODUCTS ${_wendrel_location}
    BUILD_ALWAYS TRUE
    INSTALL_COMMAND "")
  set(_wendrel_builder wendrel_host)
endif()

add_executable(wendrel::wendrel IMPORTED GLOBAL)
set_target_properties(wendrel::wendrel PROPERTIES
  IMPORTED_LOCATION "${_wendrel_location}"
  WENDREL_BUILDER "${_wendrel_builder}")
