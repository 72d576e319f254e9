# The font service draws TrueType fonts through FreeType.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
target_link_libraries(OndraPlatform PRIVATE PkgConfig::FREETYPE)
