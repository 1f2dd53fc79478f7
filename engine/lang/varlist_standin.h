// Stand-in for the variable-list reader until it lands: a list is blank-
// separated names of existing variables (abbreviations as the dataset's
// finder allows), and the copy of the list kept for the groups of a by run.
#pragma once

namespace talvo {

// Reads the list at the tokenizer position into the parsed list (parser.h).
int ssvlist();
// The list read as plain names (also what the factor-variable stand-in reads).
int ssvlist_names();

// The by copy of the list: save (0 or 950), restore, remove.
int savevlist();
void loadvlist();
void rmvlist();

// "invalid varlist"; 198.
int vlistinvalid();

}  // namespace talvo
