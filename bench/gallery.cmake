# The gallery benchmark drives the widget's own objects in-process.
target_sources(bench_gallery PRIVATE $<TARGET_OBJECTS:GalleryWidget>)
target_include_directories(bench_gallery PRIVATE ${PROJECT_ROOT}/Widgets/GalleryWidget/src)
