# System data resolves font names through fontconfig and finds the bundled sample device
# through the source tree's location.
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(OndraPlatform PRIVATE PkgConfig::FONTCONFIG)
target_compile_definitions(OndraPlatform PRIVATE ONDRA_SOURCE_ROOT="${PROJECT_ROOT}")
