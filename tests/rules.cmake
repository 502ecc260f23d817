# The rules on their own: linked against the rules library alone, without the form.
torvelin_add_test(rules_tests SOURCES rules_test.cpp rules_edges_test.cpp LIBS torvelin_rules)
