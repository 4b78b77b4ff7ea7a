# Every shipped catalog translates every text of the sources (tests/app/catalogs.sh).
add_test(NAME catalogs COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/catalogs.sh ${PROJECT_SOURCE_DIR})
