# The canvas pixel kernels are written on Highway: built for every x86 target it knows and
# chosen at run time; on 32-bit ARM the kernel file is built for NEON (the device has it).
find_package(hwy CONFIG REQUIRED)
target_link_libraries(GeneralLibrary PRIVATE hwy::hwy)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(arm|armv7)")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/CanvasBlit.cpp
    PROPERTIES COMPILE_OPTIONS "-mfpu=neon-vfpv4")
endif()
