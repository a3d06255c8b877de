# The units of the page's routines, from the tree's root: those of the counting build that the
# trace needs, its recorder and its writer without the page, and the lab's counted run with its
# tracer; then the module's own. Read by the module's project (CMakeLists.txt here), and by
# trace/wasm.cmake, which lists the module's own units natively for the static checks.
set(sortbench_routines_library src/tris.cpp src/utils.cpp instrumented/counters.cpp
                               common/check.cpp common/shapes.cpp trace/steps.cpp
                               trace/events.cpp trace/output.cpp lab/lab.cpp lab/registry.cpp
                               lab/run.cpp lab/adversary.cpp trace/lab_trace.cpp
                               trace/source_lines.cpp)
set(sortbench_routines_own trace/wasm/entry.cpp trace/wasm/glibc_rand.cpp
                           trace/wasm/no_exceptions.cpp)
