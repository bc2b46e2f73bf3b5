/* A library of the parent project's own. */
int parent_answer(void) { return 42; }
