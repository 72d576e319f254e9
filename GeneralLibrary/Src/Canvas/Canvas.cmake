# The canvas pixel kernels are written as plain loops for the compiler to vectorise: they are
# built at -O2 with the full vectoriser cost model (measured faster than -O3 for these loops).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/CanvasBlit.cpp
    PROPERTIES COMPILE_OPTIONS "-O2;-fvect-cost-model=dynamic")
endif()
