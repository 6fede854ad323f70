// A library in the place of a naming adapter that lacks the adapter's boot export.

extern "C" int naming_test_something_else() { return 0; }
