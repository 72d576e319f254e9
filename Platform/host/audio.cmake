# The audio service decodes Ogg Vorbis through vorbisfile and WAV through libsndfile.
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
target_link_libraries(OndraPlatform PRIVATE PkgConfig::VORBISFILE PkgConfig::SNDFILE)
