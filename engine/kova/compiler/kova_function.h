// Kova function definitions: the header with its return type and argument
// list, declarations inside the body, the single return point, the unit
// prologue (argument checks, defaults, locals, externals, struct scalars)
// and the notes on undeclared, unused and unset variables.
#pragma once

namespace talvo {

void cc_function();
void m_tokenis_valid_function_name();
void cc_farglist();
int match_type();
int match_ptrtype();
bool cc_istype();
int cc_iseltype();
int cc_isorgtype();
void declare();

bool add_structure_scalar_functions();
void insert_argument_processing();
void function_warning_messages();
void insert_stack_initilization(bool isfn);
void insert_call_structure_scalar_functions();

void op_tyassert(int el, int org);
void mop_add_mopalc(int type, const char* name);
void mop_add_mopolc(int type, bool isfcn, int argno, const char* name);
int mop_add_mopextern(int el, int org);

}  // namespace talvo
