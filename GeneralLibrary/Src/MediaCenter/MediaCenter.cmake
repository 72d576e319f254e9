# The bilinear scaler must give the same bytes on every build: its single-precision weights are
# summed in a fixed order, so the picture unit is built without contraction into fused
# multiply-adds and without the fast-math reassociations.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/MediaCenterPicture.cpp
  PROPERTIES COMPILE_OPTIONS "-ffp-contract=off;-fno-fast-math")
