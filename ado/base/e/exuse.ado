*! exuse: loads an example dataset shipped in the system folder
program define exuse
	version 10
	syntax anything(name=dsname) [, clear]
	local dsname = subinstr(`"`dsname'"', `"""', "", .)
	local dsname = subinstr(`"`dsname'"', ".dta", "", 1)
	capture confirm name `dsname'
	if _rc {
		di as err `"`dsname' invalid name"'
		exit 198
	}
	local file `"`c(sysdir_base)'`=substr("`dsname'",1,1)'/`dsname'.dta"'
	capture confirm file `"`file'"'
	if _rc {
		di as err `"example dataset `dsname' not found"'
		exit 601
	}
	use `"`file'"', `clear'
end
