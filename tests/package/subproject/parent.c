/* SPDX-License-Identifier: BSD-3-Clause */
/* A library of the parent project's own. */
int parent_answer(void) { return 42; }
