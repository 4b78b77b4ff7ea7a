# Writes a C++ source defining kCatalogTexts from a catalog template (po/zorvane.pot): every
# msgid but the header's, its quoted pieces kept as they are, since C++ reads a .pot's escapes
# alike. Usage: awk -f catalog-texts.awk zorvane.pot > CatalogTextList.cpp
function flush() {
  if (id != "" && id != "\"\"") { print "    " id ","; count++ }
  id = ""
}
BEGIN {
  print "// Made by cmake/catalog-texts.awk from po/zorvane.pot; not to be edited."
  print "#include \"app/CatalogTexts.h\""
  print ""
  print "const char* const kCatalogTexts[] = {"
}
/^msgid "/ { flush(); id = substr($0, 7); inside = 1; next }
/^"/ { if (inside) id = id " " $0; next }
{ if (inside) flush(); inside = 0 }
END {
  flush()
  print "};"
  print "const size_t kCatalogTextCount = " count ";"
}
