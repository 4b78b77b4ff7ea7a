# The text tests again with a fontconfig that finds nothing, so the fallback font files are used.
add_test(NAME Text.WithoutFontconfigFonts COMMAND toolkit_tests --gtest_filter=Text.*)
set_tests_properties(Text.WithoutFontconfigFonts PROPERTIES
  ENVIRONMENT "FONTCONFIG_FILE=${CMAKE_CURRENT_SOURCE_DIR}/data/no-fonts.conf"
  LABELS threaded)
