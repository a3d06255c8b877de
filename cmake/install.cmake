# What cmake --install puts under the prefix: the programs the build made, libsortbench.a, the
# two public headers under include/sortbench/, a CMake package and a pkg-config file. The
# internal headers and main.cpp stay in the source tree. The folders are GNUInstallDirs's.
include(CMakePackageConfigHelpers)

# Every program the project can make; those this build does not make are skipped, as are those
# left out of the default build.
set(sortbench_programs sortbench sortbench-counts sortbench-trace sortbench-baseline
                       sortbench-baseline-O3)
set(sortbench_built_programs "")
foreach(program IN LISTS sortbench_programs)
  if(TARGET ${program})
    get_target_property(excluded ${program} EXCLUDE_FROM_ALL)
    if(NOT excluded)
      list(APPEND sortbench_built_programs ${program})
    endif()
  endif()
endforeach()
if(sortbench_built_programs)
  install(TARGETS ${sortbench_built_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(TARGETS sortbench_lib EXPORT sortbenchTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The lab: its header, and what sortbench_add_sort makes the counting program, the sweep's
# timer and the trace from in another project, their mains' objects and the libraries under them.
set(sortbench_lab_parts sortbench_lab)
if(TARGET sortbench_counts_main AND TARGET sortbench_sweep_cell_main
   AND TARGET sortbench_trace_main)
  set_target_properties(sortbench_counts_main PROPERTIES EXPORT_NAME counts_program)
  set_target_properties(sortbench_sweep_cell_main PROPERTIES EXPORT_NAME sweep_cell_program)
  set_target_properties(sortbench_trace_main PROPERTIES EXPORT_NAME trace_program)
  list(APPEND sortbench_lab_parts sortbench_counts_main sortbench_counts_run
       sortbench_instrumented_lib sortbench_model sortbench_sweep_cell_main sortbench_sweep_cell
       sortbench_trace_main sortbench_trace_run sortbench_common)
endif()
install(TARGETS ${sortbench_lab_parts} EXPORT sortbenchTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}/sortbench
        OBJECTS DESTINATION ${CMAKE_INSTALL_LIBDIR}/sortbench/objects
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(sortbench_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/sortbench)
install(EXPORT sortbenchTargets NAMESPACE sortbench:: DESTINATION ${sortbench_package_dir})
set(sortbench_routines_dir ${CMAKE_INSTALL_LIBDIR}/sortbench/wasm32)
configure_package_config_file(cmake/sortbenchConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/sortbenchConfig.cmake
                              INSTALL_DESTINATION ${sortbench_package_dir}
                              PATH_VARS CMAKE_INSTALL_INCLUDEDIR sortbench_routines_dir)
# Below 1.0 a minor release may break its callers (0.2 put the library in a namespace), so a
# request is met by the same minor version only; from 1.0 on, by the same major version.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(sortbench_compatibility SameMinorVersion)
else()
  set(sortbench_compatibility SameMajorVersion)
endif()
write_basic_package_version_file(${PROJECT_BINARY_DIR}/sortbenchConfigVersion.cmake
                                 COMPATIBILITY ${sortbench_compatibility})
install(FILES ${PROJECT_BINARY_DIR}/sortbenchConfig.cmake
              ${PROJECT_BINARY_DIR}/sortbenchConfigVersion.cmake ${PROJECT_SOURCE_DIR}/cmake/lab.cmake
        DESTINATION ${sortbench_package_dir})
# What a sortbench-trace made elsewhere needs for the parts of its page that are its own: the
# script that makes them, and the page's routines, built here for wasm32-wasi into an archive
# (when this build made them), with their project and toolchain file, which link the other
# project's lab sorts to them.
if(TARGET sortbench_trace_main)
  install(FILES ${PROJECT_SOURCE_DIR}/trace/page_parts.cmake ${PROJECT_SOURCE_DIR}/trace/code.cmake
          DESTINATION ${sortbench_package_dir})
endif()
if(SORTBENCH_ROUTINES_ARCHIVE)
  install(FILES ${SORTBENCH_ROUTINES_ARCHIVE} DESTINATION ${sortbench_routines_dir})
  install(FILES ${PROJECT_SOURCE_DIR}/trace/wasm/CMakeLists.txt
                ${PROJECT_SOURCE_DIR}/cmake/wasm32-wasi.cmake
          DESTINATION ${sortbench_package_dir}/page-routines)
endif()

# The prefix is known only when cmake --install runs (--prefix), so the .pc file finds it from
# where it lies, as the CMake package does: pkgconfig/ sits in the library folder. Folders
# given as absolute paths are written as they are.
set(sortbench_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE ${CMAKE_INSTALL_LIBDIR} OR IS_ABSOLUTE ${CMAKE_INSTALL_INCLUDEDIR})
  set(sortbench_pc_prefix ${CMAKE_INSTALL_PREFIX})
  set(sortbench_pc_libdir ${CMAKE_INSTALL_FULL_LIBDIR})
  set(sortbench_pc_includedir ${CMAKE_INSTALL_FULL_INCLUDEDIR})
else()
  file(RELATIVE_PATH sortbench_pc_up /${sortbench_pc_dir} /)
  string(REGEX REPLACE "/$" "" sortbench_pc_up "${sortbench_pc_up}")
  set(sortbench_pc_prefix "\${pcfiledir}/${sortbench_pc_up}")
  set(sortbench_pc_libdir "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(sortbench_pc_includedir "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(cmake/sortbench.pc.in ${PROJECT_BINARY_DIR}/sortbench.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/sortbench.pc DESTINATION ${sortbench_pc_dir})
