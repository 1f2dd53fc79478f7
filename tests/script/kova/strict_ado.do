* Strict mode holds for code typed or run from do-files, not for code in an
* ado-file being loaded; the setting is still on afterwards.
quietly cd fixtures
set kovastrict on
strictado
do strictblock
set kovastrict off
