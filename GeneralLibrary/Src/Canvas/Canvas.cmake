# The canvas pixel kernels are written on Highway: built for each target it knows on the
# processor family (on x86 up to AVX-512, on 32-bit ARM NEON beside the plain fallback) and
# chosen at run time by what the processor has.
find_package(hwy CONFIG REQUIRED)
target_link_libraries(GeneralLibrary PRIVATE hwy::hwy)
