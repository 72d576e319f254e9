# The picture benchmark opens photos through the viewers' own loading.
target_sources(bench_picture PRIVATE $<TARGET_OBJECTS:GalleryWidget>)
target_include_directories(bench_picture PRIVATE ${PROJECT_ROOT}/Widgets/GalleryWidget/src)
