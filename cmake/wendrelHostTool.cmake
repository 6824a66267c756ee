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
  # Under Makefiles the host build joins make's jobserver through $(MAKE)
  # (a "cmake --build" there would build on one core); Ninja runs its own
  # jobs.
  if(CMAKE_GENERATOR MATCHES "^(Unix|MinGW|MSYS) Makefiles$")
    set(_wendrel_host_build_command "$(MAKE)" wendrel)
  else()
    set(_wendrel_host_build_command ${CMAKE_COMMAND} --build <BINARY_DIR> --config Release --target wendrel)
  endif()
  ExternalProject_Add(wendrel_host
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    PREFIX ${PROJECT_BINARY_DIR}/host-build
    BINARY_DIR ${_wendrel_host_dir}
    # An empty toolchain file, so that one named in the environment (which
    # CMake reads when the command line names none) stays the firmware's.
    CONFIGURE_COMMAND ${_wendrel_host_env} ${CMAKE_COMMAND} -G ${CMAKE_GENERATOR} -S <SOURCE_DIR> -B <BINARY_DIR>
      -DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM} -DCMAKE_TOOLCHAIN_FILE= -DCMAKE_BUILD_TYPE=Release
      -DBUILD_TESTING=OFF -DWENDREL_INSTALL=OFF
    BUILD_COMMAND ${_wendrel_host_build_command}
    BUILD_BYPRODUCTS ${_wendrel_location}
    INSTALL_COMMAND "")
  # The build step runs when a file of wendrel's build changes, and only
  # then, so that a no-op build of the firmware runs nothing. The list is
  # made anew when a folder of it gains or loses a file (not by a glob that
  # is checked at every build, which a no-op build would run).
  file(GLOB_RECURSE _wendrel_host_entries LIST_DIRECTORIES true
    ${PROJECT_SOURCE_DIR}/src/* ${PROJECT_SOURCE_DIR}/cmake/*)
  set(_wendrel_host_inputs ${PROJECT_SOURCE_DIR}/CMakeLists.txt)
  set(_wendrel_host_dirs ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/cmake)
  foreach(_wendrel_entry IN LISTS _wendrel_host_entries)
    if(IS_DIRECTORY "${_wendrel_entry}")
      list(APPEND _wendrel_host_dirs "${_wendrel_entry}")
    else()
      list(APPEND _wendrel_host_inputs "${_wendrel_entry}")
    endif()
  endforeach()
  ExternalProject_Add_StepDependencies(wendrel_host build ${_wendrel_host_inputs})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_wendrel_host_dirs})
  set(_wendrel_builder wendrel_host)
endif()

add_executable(wendrel::wendrel IMPORTED GLOBAL)
set_target_properties(wendrel::wendrel PROPERTIES
  IMPORTED_LOCATION "${_wendrel_location}"
  WENDREL_BUILDER "${_wendrel_builder}")
