# talvo-gui, on an X server of xvfb-run when there is one (else offscreen):
# the dialogs and the menu-definition file the program ships. Each case
# opens its dialog through its menu item (the Variables window's items for
# the three dialogs it runs by name), fills it through the script steps as
# a user would, presses OK and expects the command that reached the Review
# window; every command must also have run without an error. The help
# button of a dialog opens its command's help page, and every item of the
# menu file names a dialog the tree ships; the OK and Cancel buttons stand
# apart. Screenshots of three dialogs go
# to shipped_dialogs/ in the folder the test runs in.
gui=$1 sysdir=$3
. "$(dirname "$0")/../../kit/tests/gui_test.inc"
export TALVO_GUI_OUT=$out QT_QPA_PLATFORM=offscreen
# On an X server when there is one, as a person meets the windows.
xvfb=()
command -v xvfb-run >/dev/null && { unset QT_QPA_PLATFORM; xvfb=("${xvfb_run[@]}"); }
shots=$PWD/shipped_dialogs
T=$'\t'

# Every "DB name" item of the menu file has its dialog in the tree, and
# every dialog but the Variables window's three is reached from a menu.
mnu=$sysdir/ado/base/t/talvo10.mnu
items=$(grep -v "^\*" "$mnu" | grep -o "\"DB [a-z0-9_]*\"" | sed "s/\"DB \(.*\)\"/\1/" | sort)
for d in $items; do
  [[ -f $sysdir/ado/base/${d:0:1}/$d.dlg ]] || fail "menu item DB $d: no $d.dlg"
done
for f in "$sysdir"/ado/base/*/*.dlg; do
  d=$(basename "$f" .dlg)
  # Its Help button names a help page the tree has (a page or an alias).
  topic=$(sed -n 's/^HELP .*view("help \([a-z0-9_]*\)").*/\1/p' "$f")
  if [[ -z $topic ]]; then
    fail "$d.dlg: no help page"
  elif [[ ! -f $sysdir/ado/base/${topic:0:1}/$topic.tvhlp ]] &&
    ! grep -qs "^$topic$T" "$sysdir"/ado/base/*/*help_alias.maint; then
    fail "$d.dlg: no help file for $topic"
  fi
  case $d in variable_rename | variable_relabel | format_chooser) continue ;; esac
  grep -qx "$d" <<<"$items" || fail "$d.dlg: no menu item opens it"
done

# The data source of odbc load: a SQLite database through the system's
# ODBC driver manager, when its driver is there.
odbc=0
if command -v sqlite3 >/dev/null && odbcinst -q -d 2>/dev/null | grep -qx '\[SQLite3\]'; then
  printf 'create table sales (id integer, amount real);\ninsert into sales values (1, 2.5), (2, 4);\n' |
    sqlite3 "$out/test.db" && odbc=1
  printf '[testdsn]\nDriver=SQLite3\nDatabase=%s/test.db\n' "$out" >"$out/odbc.ini"
  export ODBCINI=$out/odbc.ini
fi

# The cases: "= NAME MENU > PATH" opens dialog NAME (instance NAME_dlg)
# through the menu, the step lines fill it (% stands for its window), and
# "> COMMAND" is the command OK must hand on ("+ COMMAND": Submit, then
# Cancel; "! TEXT": OK shows the alert of a required field holding TEXT and
# builds nothing, then Cancel). "= NAME @choose ITEM" opens it from the
# Variables window's contextual menu. A line starting with "." is typed at
# the prompt as it stands; "? COMMAND" is a command that the value-label
# editor of the Data menu hands on.
cases=$(cat <<'C'
. log using all.log, text
. exuse orchards, clear
. generate dead = mod(id, 3) > 0
. generate pw = trees/100
. outfile id area using o.raw, replace
= describe Data > Describe data > Describe the data in memory
@focus % main.vl_vars
@type id area
@press % main.rb_full
@press % main.ck_short
> describe id area, fullnames short
= list Data > Describe data > List values of variables
@focus % main.vl_vars
@press Variables row/1
@press Variables row/6
@press % main.ck_noobs
@press % _tabs/1
@press % ifin.ck_in
@focus % ifin.sp_to
@key ctrl+a
@type 3
> list id area in 1/3, noobs
= generate Data > Create or change variables > Create a new variable
@focus % main.ed_name
@type yield
@press % main.cb_type/item/6
@focus % main.ex_exp
@type harvest/area
@press % _tabs/1
@focus % ifin.ex_if
@type area>5
> generate double yield = harvest/area if area>5
= replace Data > Create or change variables > Change the contents of a variable
@focus % main.vn_var
@type yield
@focus % main.ex_exp
@type 0
@press % _tabs/1
@focus % ifin.ex_if
@type yield==.
> replace yield = 0 if yield==.
= rename Data > Rename a variable
@focus % main.vn_old
@type yield
@focus % main.ed_new
@type yld
@grab % rename.png
> rename yield yld
= label_variable Data > Labels > Label a variable
@focus % main.vn_var
@type yld
@focus % main.ed_lab
@type Yield (tonnes per hectare)
> label variable yld "Yield (tonnes per hectare)"
= sort Data > Sort
@focus % main.vl_vars
@type region area
@press % main.ck_stable
> sort region area, stable
= encode Data > Create or change variables > Encode a string variable into a labelled numeric one
@focus % main.vn_var
@type name
@focus % main.ed_gen
@type nameid
@press % main.ck_lab
@focus % main.ed_lab
@type nm
> encode name, generate(nameid) label(nm)
= decode Data > Create or change variables > Decode a labelled numeric variable into a string one
@focus % main.vn_var
@type region
@focus % main.ed_gen
@type regstr
@press % main.ck_max
@focus % main.sp_max
@key ctrl+a
@type 10
> decode region, generate(regstr) maxlength(10)
= compress Data > Compress the data in memory
@focus % main.vl_vars
@type area trees
> compress area trees
= drop Data > Drop variables or observations
@focus % main.vl_vars
@type regstr nameid
> drop regstr nameid
= keep Data > Keep variables or observations
@press % main.rb_obs
@press % _tabs/1
@focus % ifin.ex_if
@type id<=58
> keep if id<=58
@filemenu Data > Labels > Define or change value labels
@wait 1000
@press labels action.define
@focus labels defineDialog.2
@type ab
@press labels defineDialog.1
@focus labels addDialog.2
@type 4
@focus labels addDialog.3
@type Four
@press labels addDialog.1
@press labels addDialog.done
@press labels close
@wait 300
@idle
? label define ab 4 "Four"
@filemenu Data > Notes
@wait 300
@press notes add
@notes edit first note
@wait 200
@press notes close
@wait 300
@idle
. notes _dta
= summarize Statistics > Summaries, tables and tests > Summary statistics
@focus % main.vl_vars
@type harvest area
@press % main.rb_detail
@press % _tabs/2
@press % wgt.rb_aw
@focus % wgt.vn_w
@type trees
> summarize harvest area [aweight=trees], detail
= tabulate1 Statistics > Summaries, tables and tests > One-way tables of frequencies
@focus % main.vn_var
@type region
@press % main.ck_miss
> tabulate region, missing
= tabulate2 Statistics > Summaries, tables and tests > Two-way tables with measures of association
@focus % main.vn_row
@type region
@focus % main.vn_col
@type crop
@press % main.ck_chi2
@press % main.ck_exact
@press % main.ck_row
@grab % tabulate.png
> tabulate region crop, chi2 exact row
= correlate Statistics > Summaries, tables and tests > Correlations and covariances
@focus % main.vl_vars
@type harvest area rain
@press % main.rb_cov
@press % main.ck_means
+ correlate harvest area rain, covariance means
= kdensity Statistics > Summaries, tables and tests > Kernel density estimation
@focus % main.vn_var
@type harvest
@press % main.cb_kern/item/5
@press % main.ck_nogr
> kdensity harvest, kernel(gaussian) nograph
= regress Statistics > Linear models and related > Linear regression
! "Dependent variable" must be filled in.
= regress Statistics > Linear models and related > Linear regression
@focus % main.vn_dv
@type harvest
@focus % main.vl_iv
@press Variables row/6
@press Variables row/9
@press % _tabs/3
@press % opt.ck_robust
@press % _tabs/0
@grab % regress.png
> regress harvest area rain, robust
= regress Statistics > Linear models and related > Linear regression
@press % _tabs/3
@press % opt.ck_robust
@press % opt.ck_cl
@focus % opt.vn_cl
@type crop
@press % _tabs/1
@press % ifin.ck_by
@focus % ifin.vl_by
@type region
> by region, sort : regress harvest area rain, cluster(crop)
= qreg Statistics > Linear models and related > Quantile regression
@focus % main.vn_dv
@type harvest
@focus % main.vl_iv
@type area
@focus % main.ed_q
@key ctrl+a
@type 0.25
> qreg harvest area, quantile(0.25)
= tobit Statistics > Linear models and related > Censored regression (tobit)
@focus % main.vn_dv
@type harvest
@focus % main.vl_iv
@type area
@press % main.ck_ll
@focus % main.ed_ll
@type 50
> tobit harvest area, ll(50)
= anova Statistics > Linear models and related > Analysis of variance and covariance
@focus % main.vn_dv
@type harvest
@focus % main.vl_terms
@type region crop region*crop
@press % main.rb_seq
> anova harvest region crop region*crop, sequential
= oneway Statistics > Linear models and related > One-way analysis of variance
@focus % main.vn_resp
@type harvest
@focus % main.vn_fac
@type region
@press % main.ck_bonf
@press % main.ck_tab
> oneway harvest region, bonferroni tabulate
= logit Statistics > Binary outcomes > Logistic regression
@focus % main.vn_dv
@type organic
@focus % main.vl_iv
@type area price
@press % main.ck_or
@press % _tabs/2
@press % wgt.rb_fw
@focus % wgt.vn_w
@type workers
> logit organic area price [fweight=workers], or
= probit Statistics > Binary outcomes > Probit regression
@focus % main.vn_dv
@type organic
@focus % main.vl_iv
@type area price
@press % _tabs/3
@press % opt.ck_cl
@focus % opt.vn_cl
@type region
> probit organic area price, cluster(region)
= ologit Statistics > Ordinal outcomes > Ordered logistic regression
@focus % main.vn_dv
@type crop
@focus % main.vl_iv
@type area price
@press % main.ck_or
> ologit crop area price, or
= mlogit Statistics > Categorical outcomes > Multinomial logistic regression
@focus % main.vn_dv
@type crop
@focus % main.vl_iv
@type area price
@press % main.ck_base
@focus % main.ed_base
@type 1
@press % main.ck_rrr
> mlogit crop area price, baseoutcome(1) rrr
= cox Statistics > Survival analysis > Cox proportional-hazards regression
@focus % main.vn_time
@type age
@focus % main.vl_iv
@type area
@press % main.ck_dead
@focus % main.vn_dead
@type dead
@press % main.rb_efron
@press % main.ck_hr
> cox age area, dead(dead) efron hr
= xtlogit Statistics > Panel data > Random-effects logistic regression
@focus % main.vn_dv
@type organic
@focus % main.vl_iv
@type area
@focus % main.vn_i
@type region
> xtlogit organic area, i(region)
= xtprobit Statistics > Panel data > Random-effects probit regression
@focus % main.vn_dv
@type organic
@focus % main.vl_iv
@type area
@focus % main.vn_i
@type region
@focus % main.sp_quad
@key ctrl+a
@type 8
> xtprobit organic area, i(region) quad(8)
= xtreg Statistics > Panel data > Random-effects linear regression (maximum likelihood)
@focus % main.vn_dv
@type harvest
@focus % main.vl_iv
@type area rain
@focus % main.vn_i
@type region
> xtreg harvest area rain, mle i(region)
= xtgee Statistics > Panel data > Population-averaged models (GEE)
@focus % main.vn_dv
@type harvest
@focus % main.vl_iv
@type area rain
@focus % main.vn_i
@type region
@press % _tabs/1
@press % fam.cb_corr/item/2
> xtgee harvest area rain, i(region) corr(exchangeable)
= cluster Statistics > Multivariate analysis > Cluster analysis
@press % main.cb_meth/item/8
@focus % main.vl_vars
@type area rain
@focus % main.ed_name
@type km
> cluster kmeans area rain, k(3) name(km)
= factor Statistics > Multivariate analysis > Factor analysis
@focus % main.vl_vars
@type area rain trees age
@press % main.rb_pcf
> factor area rain trees age, pcf
= svyset Statistics > Survey data > Declare the survey design
@focus % main.vn_psu
@type region
@focus % main.vn_pw
@type pw
@focus % main.vn_str
@type crop
> svyset region [pweight=pw], strata(crop)
= svy_mean Statistics > Survey data > Means
@focus % main.vl_vars
@type harvest area
@press % main.ck_over
@focus % main.vn_over
@type organic
> svy: mean harvest area, over(organic)
= svy_regress Statistics > Survey data > Linear regression
@focus % main.vn_dv
@type harvest
@focus % main.vl_iv
@type area rain
> svy: regress harvest area rain
= estimates_store Statistics > Estimation results > Store the current results
@focus % main.ed_name
@type m1
@focus % main.ed_title
@type Survey fit
> estimates store m1, title("Survey fit")
= estimates_table Statistics > Estimation results > Compare stored results in a table
@press % main.lb_est/row/1
@press % main.ck_se
> estimates table m1, se
= graph7_twoway Graphics > Twoway scatter and line plots
@focus % main.vl_y
@type harvest
@focus % main.vn_x
@type area
@press % main.rb_line
@press % _tabs/1
@focus % titles.ed_title
@type Harvest and area
> graph7 harvest area, twoway connect(l) sort title("Harvest and area")
= graph7_histogram Graphics > Histogram
@focus % main.vn_var
@type harvest
@focus % main.sp_bin
@key ctrl+a
@type 10
@press % main.rb_freq
@press % main.ck_norm
> graph7 harvest, histogram bin(10) freq normal
= graph7_box Graphics > Box plots
@focus % main.vl_vars
@type harvest price
> graph7 harvest price, box
= graph7_bar Graphics > Bar charts
@focus % main.vl_vars
@type harvest area
@press % main.ck_means
> graph7 harvest area, bar means
= graph7_pie Graphics > Pie charts
@focus % main.vl_vars
@type harvest area
> graph7 harvest area, pie
= graph7_matrix Graphics > Scatterplot matrix
@focus % main.vl_vars
@type harvest area trees
@press % main.ck_half
> graph7 harvest area trees, matrix half
= save Export > Dataset (save)
@focus % main.fi
@type o1.dta
@press % main.ck_repl
> save o1.dta, replace
= outsheet Export > Text data in cells (outsheet)
@focus % main.vl_vars
@type id area harvest
@focus % main.fi
@type o.csv
@press % main.rb_comma
@press % main.ck_repl
> outsheet id area harvest using o.csv, comma replace
= xmlsave Export > XML data (xmlsave)
@focus % main.fi
@type o x.xml
@press % main.ck_repl
> xmlsave "o x.xml", replace
= fdasave Export > XPORT transport file (fdasave)
@focus % main.vl_vars
@type id area
@focus % main.fi
@type o.xpt
@press % main.ck_repl
> fdasave id area using o.xpt, replace
= use Import > Dataset (use)
@focus % main.fi
@type o1.dta
@press % main.ck_clear
> use o1.dta, clear
= insheet Import > Text data in cells (insheet)
@focus % main.fi
@type o.csv
@press % main.rb_comma
@press % main.ck_clear
> insheet using o.csv, comma clear
= infile Import > Unformatted text data (infile)
@focus % main.ed_vars
@type id area
@focus % main.fi
@type o.raw
@press % main.ck_clear
> infile id area using o.raw, clear
= xmluse Import > XML data (xmluse)
@focus % main.fi
@type o x.xml
@press % main.ck_clear
> xmluse "o x.xml", clear
= fdause Import > XPORT transport file (fdause)
@focus % main.fi
@type o.xpt
@press % main.ck_clear
> fdause o.xpt, clear
= odbc_load Import > ODBC data source (odbc load)
@focus % main.ed_dsn
@type testdsn
@focus % main.ed_table
@type sales
@press % main.ck_clear
> odbc load, table(sales) dsn(testdsn) clear
. clear
. set obs 2
. generate price = 1.5*_n
. label variable price "Price in USD"
= variable_rename @choose Rename...
@grab % variable_rename.png
@key ctrl+a
@type cost
> rename price cost
= variable_relabel @choose Edit Variable Label...
@key ctrl+a
@type Cost "per" unit
> label variable cost `"Cost "per" unit"'
= format_chooser @choose Format...
@press % main.cb_num/item/4
@idle
@dump controls % fmt.txt
> format cost %9.2f
C
)

# The script, and the Review window's rows it must leave.
: >"$out/expected.txt"
: >"$out/alerts_expected.txt"
{
  echo "set more off"
  echo "set linesize 200"
  while IFS= read -r line; do
    case $line in
    '. '*) echo "${line#. }"; echo "${line#. }" >>"$out/expected.txt" ;;
    '= '*)
      read -r name how <<<"${line#= }"
      win="dialog:${name}_dlg"
      if [[ $how == @choose* ]]; then
        printf '@select Variables 1\n@click Variables 60 20 right\n%s\n' "$how"
      else
        echo "@filemenu $how"
      fi
      echo "@idle" ;;
    '> '*) printf '@press %s ok1\n@idle\n' "$win"; echo "${line#> }" >>"$out/expected.txt" ;;
    '+ '*) printf '@press %s sub1\n@idle\n@press %s can1\n@idle\n' "$win" "$win"
      echo "${line#+ }" >>"$out/expected.txt" ;;
    '? '*) echo "${line#? }" >>"$out/expected.txt" ;;
    '! '*) printf '@press %s ok1\n@idle\n@press %s can1\n@idle\n' "$win" "$win"
      echo "${line#! }" >>"$out/alerts_expected.txt" ;;
    *) echo "${line//%/$win}" ;;
    esac
  done <<<"$cases"
  # The help buttons of the Variables window's dialogs and of regress.
  printf '@select Variables 1\n@click Variables 60 20 right\n@choose Rename...\n@idle\n'
  printf '@press dialog:variable_rename_dlg hlp1\n@idle\n'
  printf '@press dialog:variable_rename_dlg can1\n@idle\n'
  printf '@filemenu Statistics > Linear models and related > Linear regression\n@idle\n'
  printf '@press dialog:regress_dlg hlp1\n@idle\n@press dialog:regress_dlg can1\n@idle\n'
  echo "@dump windows windows.txt"
  echo "@dump table Review review.txt"
} >"$out/s.txt"
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_SCRIPT=$out/s.txt timeout 250 "${xvfb[@]}" "$gui" -q \
  >/dev/null 2>"$out/err.txt") || fail "talvo-gui exit $?"
# The alerts: those of the "!" cases, in order, and no other.
touch "$out/alerts.txt"
paste "$out/alerts_expected.txt" - <"$out/alerts.txt" | while IFS="$T" read -r want got; do
  [[ -n $want && $got == *"$want"* ]] || echo "alert: expected [$want], got [$got]"
done >"$out/alerts_diff.txt"
[[ $(wc -l <"$out/alerts.txt") == $(wc -l <"$out/alerts_expected.txt") && ! -s $out/alerts_diff.txt ]] ||
  { fail "alerts:"; cat "$out/alerts_diff.txt" "$out/alerts.txt" >&2; }
[[ -s $out/script.log ]] && grep -q '^error' "$out/script.log" && { fail "script:"; cat "$out/script.log" >&2; }

# The Review window holds the typed lines and the dialogs' commands, in
# order, each run without an error (odbc load without its driver aside).
cut -f2 "$out/review.txt" | tail -n +3 >"$out/commands.txt"
diff -u "$out/expected.txt" "$out/commands.txt" >&2 || fail "the commands in the Review window differ"
while IFS="$T" read -r n cmd state; do
  [[ $state != red ]] && continue
  [[ $odbc == 0 && $cmd == "odbc load"* ]] && continue
  fail "the command failed: $cmd"
  grep -F -A6 ". $cmd" "$out/all.log" | head -8 >&2
done <"$out/review.txt"

# The notes editor of the Data menu ran its command, which added the note.
grep -qx ". notes _dta: first note" "$out/all.log" || fail "the notes editor ran no notes command"
grep -q "^ *1\. *first note$" "$out/all.log" || fail "no note listed: $(grep -A3 '^\. notes _dta$' "$out/all.log")"

# The format dialog's preview of the first value in the chosen format.
grep -q "^main.tx_prev${T}text${T}.*${T}  *1.50${T}" "$out/fmt.txt" ||
  fail "format_chooser: no preview 1.50: $(grep tx_prev "$out/fmt.txt")"
# Help opened the help pages of rename and regress in Viewers.
for topic in rename regress; do
  grep -q "^Viewer.*help $topic" "$out/windows.txt" || fail "no Viewer of help $topic: $(grep Viewer "$out/windows.txt")"
done

# The OK and Cancel buttons stand apart: between them (88 pixels from the
# right, 18 from the foot) the dialog's own background, as right of OK.
if [[ -s $out/regress.png ]] && command -v convert >/dev/null; then
  read -r W H <<<"$(identify -format '%w %h' "$out/regress.png")"
  px() { convert "$out/regress.png" -format "%[pixel:p{$1,$((H - 18))}]" info:-; }
  [[ $(px $((W - 88))) == "$(px $((W - 3)))" && $(px $((W - 60))) != "$(px $((W - 3)))" ]] ||
    fail "the regress dialog's OK and Cancel buttons touch: $(px $((W - 88))) between them, $(px $((W - 3))) beside"
fi
mkdir -p "$shots"
for p in variable_rename rename regress tabulate; do
  if [[ -s $out/$p.png ]]; then cp "$out/$p.png" "$shots/"; else fail "no screenshot $p.png"; fi
done
((fails == 0)) || { echo "--- results"; tail -40 "$out/all.log"; }
finish
