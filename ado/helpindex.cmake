# Makes the keyword database of search and the contents page of help from
# the help files, so that neither is ever edited by hand. Run by the build
# (ado/CMakeLists.txt) whenever a help file changes:
#
#   cmake -DHELPDIR=<folder of .tvhlp files, searched recursively>
#         -DKEYFILE=<database to write> -DCONTENTS=<contents page to write>
#         -P helpindex.cmake
#
# What it reads from a help file <topic>.tvhlp:
#   - the title: the text after {hline 2} on the first line holding it (the
#     Title section) up to the paragraph's {p_end}, which may be on a later
#     line, its markup taken out; it is kept whole (search breaks a long
#     title over lines);
#   - keywords: lines "{* keywords: word word ...}" (any number);
#   - the area: a line "{* area: <area>}", one of data, statistics,
#     estimation, kova, graphs, files, programming, settings; a file without
#     one is listed under "Other" on the contents page.
# A file without a title line is left out of both.
cmake_minimum_required(VERSION 3.25)

foreach(v HELPDIR KEYFILE CONTENTS)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "helpindex.cmake: ${v} not given")
  endif()
endforeach()

set(areas data statistics estimation kova graphs files programming settings other)
set(heading_data "Data management")
set(heading_statistics "Statistics")
set(heading_estimation "Estimation")
set(heading_kova "Kova, the matrix language")
set(heading_graphs "Graphs")
set(heading_files "Files and databases")
set(heading_programming "Programming")
set(heading_settings "Settings and the system")
set(heading_other "Other")
# Words too common to look up.
set(stopwords a an and as at by for from in into is it of on or the to with)

# The text of a line of markup: {x:text} gives text, {help text} gives text,
# the line-drawing characters {c -}, {c |} and {c +} give -, | and +, any
# other directive nothing.
function(plain_text in outvar)
  set(t "${in}")
  string(REPLACE "{c -}" "-" t "${t}")
  string(REPLACE "{c |}" "|" t "${t}")
  string(REPLACE "{c +}" "+" t "${t}")
  string(REGEX REPLACE "{[A-Za-z0-9_]+:([^{}]*)}" "\\1" t "${t}")
  string(REGEX REPLACE "{help ([^{}:]*)}" "\\1" t "${t}")
  string(REGEX REPLACE "{[^{}]*}" "" t "${t}")
  string(STRIP "${t}" t)
  set(${outvar} "${t}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE helpfiles "${HELPDIR}/*.tvhlp")
list(SORT helpfiles)
set(keytext "")
foreach(a ${areas})
  set(list_${a} "")
endforeach()
set(seen "")

foreach(f ${helpfiles})
  get_filename_component(topic "${f}" NAME_WE)
  if(topic STREQUAL "contents" OR topic IN_LIST seen)
    continue()
  endif()
  list(APPEND seen "${topic}")
  # The text after the first {hline 2}, up to its paragraph's end: a
  # {p_end}, or a blank line.
  file(READ "${f}" text)
  string(FIND "${text}" "{hline 2}" at)
  if(at LESS 0)
    continue()
  endif()
  math(EXPR at "${at} + 9")
  string(SUBSTRING "${text}" ${at} -1 title)
  string(FIND "${title}" "{p_end}" e1)
  string(FIND "${title}" "\n\n" e2)
  if(e1 LESS 0 OR (e2 GREATER_EQUAL 0 AND e2 LESS e1))
    set(e1 ${e2})
  endif()
  if(e1 GREATER_EQUAL 0)
    string(SUBSTRING "${title}" 0 ${e1} title)
  endif()
  string(REGEX REPLACE "[\r\n\t ]+" " " title "${title}")
  plain_text("${title}" title)
  file(STRINGS "${f}" kwlines REGEX "^{\\* *keywords:")
  file(STRINGS "${f}" arealine REGEX "^{\\* *area:" LIMIT_COUNT 1)
  set(area other)
  if(arealine)
    string(REGEX REPLACE "^{\\* *area: *([A-Za-z]*).*$" "\\1" area "${arealine}")
    string(TOLOWER "${area}" area)
    if(NOT area IN_LIST areas)
      message(FATAL_ERROR "${f}: unknown area \"${area}\" (one of ${areas})")
    endif()
  endif()

  # Keywords: the topic, the words of the title and the declared ones, in
  # lower case, split at anything but letters and digits (a hyphen inside a
  # keyword would mark its shortest abbreviation).
  set(words "${topic}")
  set(raw "${title}")
  foreach(k ${kwlines})
    string(REGEX REPLACE "^{\\* *keywords:([^}]*)}.*$" "\\1" k "${k}")
    string(APPEND raw " ${k}")
  endforeach()
  string(TOLOWER "${raw}" raw)
  string(REGEX REPLACE "[^a-z0-9_]+" ";" raw "${raw}")
  foreach(w ${raw})
    string(LENGTH "${w}" n)
    if(n GREATER 1 AND NOT w IN_LIST stopwords AND NOT w IN_LIST words)
      list(APPEND words "${w}")
    endif()
  endforeach()
  string(APPEND keytext ".e help ${topic}\n.t ${title}\n")
  set(line ".k")
  foreach(w ${words})
    string(LENGTH "${line} ${w}" n)
    if(n GREATER 78)
      string(APPEND keytext "${line}\n")
      set(line ".k")
    endif()
    string(APPEND line " ${w}")
  endforeach()
  string(APPEND keytext "${line}\n.c manual\n\n")
  string(APPEND list_${area} "{phang}{help ${topic}} {hline 2} ${title}{p_end}\n")
endforeach()

file(WRITE "${KEYFILE}" "${keytext}")

set(page "{tmcl}\n{* The contents of help: made by the build from the help files; not edited by hand.}{...}\n")
string(APPEND page "{title:Contents}\n\n")
string(APPEND page "{pstd}Type {cmd:help} and a command's name to see its help, or {cmd:search} and a few words to find commands by what they do. The examples of the help files run on the example datasets that {cmd:exuse orchards} and, for panel data, {cmd:exuse firms} load.{p_end}\n")
foreach(a ${areas})
  if(NOT list_${a} STREQUAL "")
    string(APPEND page "\n\n{title:${heading_${a}}}\n\n${list_${a}}")
  endif()
endforeach()
file(WRITE "${CONTENTS}" "${page}")
