*! notes: attach, list and drop the notes of the dataset and its variables
* A note is a characteristic of its owner (_dta or a variable): note0 holds
* the number of notes given so far and note1, note2, ... their texts.
* Dropping a few notes keeps note0, so the others keep their numbers.
program define notes
	version 10
	gettoken word rest : 0, parse(" :")
	if `"`word'"' == "drop" & substr(trim(`"`rest'"'), 1, 1) != ":" {
		_notes_drop `rest'
		exit
	}
	local colon = strpos(`"`0'"', ":")
	if `colon' == 0 {
		_notes_list `0'
		exit
	}
	local owner = trim(substr(`"`0'"', 1, `colon' - 1))
	local text = trim(substr(`"`0'"', `colon' + 1, .))
	if `"`owner'"' == "" local owner _dta
	_notes_owner `owner'
	local owner `r(owner)'
	if `"`text'"' == "" {
		di as err "nothing to note"
		exit 198
	}
	_notes_count `owner'
	local n = r(n) + 1
	char `owner'[note`n'] `"`text'"'
	char `owner'[note0] `n'
end

* r(owner): _dta or the full name of one variable
program define _notes_owner, rclass
	if `"`0'"' == "_dta" {
		return local owner _dta
		exit
	}
	syntax varname
	return local owner `varlist'
end

* r(n): the owner's note0 read as a count (0 when absent or not a number)
program define _notes_count, rclass
	args owner
	local n : char `owner'[note0]
	capture confirm integer number `n'
	if _rc | `"`n'"' == "" local n 0
	return scalar n = `n'
end

* notes [OWNER ...]: the notes of the owners, or of the dataset and every
* variable when none is named
program define _notes_list
	if `"`0'"' == "" {
		local owners _dta
		if c(k) > 0 {
			syntax [varlist]
			local owners _dta `varlist'
		}
		local quiet 1
	}
	else {
		foreach o of local 0 {
			_notes_owner `o'
			local owners `owners' `r(owner)'
		}
	}
	foreach o of local owners {
		_notes_count `o'
		local n = r(n)
		local head 0
		forvalues i = 1/`n' {
			local t : char `o'[note`i']
			if `"`t'"' == "" continue
			if !`head' {
				di _n as txt "`o':"
				local head 1
			}
			di as txt %5s "`i'." `"  `t'"'
		}
		if !`head' & "`quiet'" == "" di _n as txt "`o': no notes"
	}
end

* notes drop OWNER [in numlist]
program define _notes_drop
	local inpos = strpos(`" `0' "', " in ")
	if `inpos' {
		local which = substr(`"`0'"', `inpos' + 3, .)
		local 0 = substr(`"`0'"', 1, `inpos' - 1)
		numlist `"`which'"', integer range(>=1)
		local which `r(numlist)'
	}
	if trim(`"`0'"') == "" {
		di as err "notes drop: owner required"
		exit 198
	}
	foreach o of local 0 {
		_notes_owner `o'
		local owners `owners' `r(owner)'
	}
	foreach o of local owners {
		if "`which'" != "" {
			foreach i of local which {
				char `o'[note`i']
			}
			continue
		}
		local names : char `o'[]
		foreach nm of local names {
			if regexm("`nm'", "^note[0-9]+$") char `o'[`nm']
		}
	}
end
