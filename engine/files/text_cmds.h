// Text data and file commands of the data-files subsystem: infile, infix,
// outfile, file, filefilter, haver, odbc, zipfile, unzipfile, xmlsave, xmluse,
// fdasave, fdause and fdadescribe. Each command's
// file holds its handler and its register function.
#pragma once

namespace talvo {

class builtin_binder;

int stfilecmd();
int filefilter();
int haver_cmd();
int odbc_cmd();
int infile();
int infix();
int outfile();
int tv_zipfile_cmd();
int tv_unzipfile_cmd();
int xmlsave();
int xmluse();
int fdasave();
int fdause();
int fdadescribe();

void register_builtins_file(builtin_binder& b);
void register_builtins_filefilter(builtin_binder& b);
void register_builtins_haver(builtin_binder& b);
void register_builtins_odbc(builtin_binder& b);
void register_builtins_infile(builtin_binder& b);
void register_builtins_infix(builtin_binder& b);
void register_builtins_outfile(builtin_binder& b);
void register_builtins_zip(builtin_binder& b);
void register_builtins_xmlsave(builtin_binder& b);
void register_builtins_xmluse(builtin_binder& b);
void register_builtins_fdasave(builtin_binder& b);
void register_builtins_fdause(builtin_binder& b);
void register_builtins_fdadescribe(builtin_binder& b);

}  // namespace talvo
