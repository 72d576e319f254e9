# The gallery service reads the first picture of videos through libavformat / libavcodec and
# converts it with libswscale; the image service uses libjpeg and libpng (linked by the
# platform already).
pkg_check_modules(MEDIA_LIBAV REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
target_link_libraries(OndraPlatform PRIVATE PkgConfig::MEDIA_LIBAV)
