# The drawing benchmark compares the canvas blits with pixman's.
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
target_link_libraries(bench_drawing PRIVATE PkgConfig::PIXMAN)
