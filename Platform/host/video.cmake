# The video service decodes pictures and sound through libavformat / libavcodec / libavutil and
# scales the pictures onto the YUV plane with libswscale.
pkg_check_modules(VIDEO_LIBAV REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
target_link_libraries(OndraPlatform PRIVATE PkgConfig::VIDEO_LIBAV)
