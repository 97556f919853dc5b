# Writes the manual pages of cellform-cli and of the window from the programs' own --help and
# --version, with help2man, into OUT (gzip-compressed, as Debian installs them):
#   cellform-cli.1          the program and its subcommands, pointing to the pages below
#   cellform-cli-NAME.1     a page for each subcommand listed by `cellform-cli --help`
#   cellform.1              the window (when WINDOW names it)
# Run as: cmake -DHELP2MAN=... -DGZIP=... -DCLI=... [-DWINDOW=...] -DOUT=... -P manpages.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

# Writes OUT/PAGE from PROGRAM's help, with a SEE ALSO section naming the pages in SEE_ALSO.
function(help2man program page see_also)
  list(JOIN see_also ",\n" see_also)
  file(WRITE ${OUT}/${page}.h2m "[SEE ALSO]\n${see_also}\n")
  execute_process(
    COMMAND ${HELP2MAN} --no-info --section=1 --include=${OUT}/${page}.h2m --output=${OUT}/${page} ${ARGN}
            ${program}
    COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${OUT}/${page}.h2m)
endfunction()

# The subcommands: the lines "  NAME  Description" under "Subcommands:" in the program's help (a
# semicolon would split CMake's list of them, a comma reads as well in a description).
execute_process(COMMAND ${CLI} --help OUTPUT_VARIABLE help COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE ";" "," help "${help}")
string(FIND "${help}" "\nSubcommands:\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${CLI} --help lists no subcommands")
endif()
string(SUBSTRING "${help}" ${at} -1 help)
string(FIND "${help}" "\n\n" end)
string(SUBSTRING "${help}" 0 ${end} help)
string(REGEX MATCHALL "\n  [a-z][a-z-]*  +[^\n]+" lines "${help}")

set(programs ".BR cellform-cli (1)")
if(WINDOW)
  list(APPEND programs ".BR cellform (1)")
endif()
set(subcommand_pages "")
foreach(line IN LISTS lines)
  string(REGEX MATCH "^\n  ([a-z][a-z-]*)  +(.)(.*)$" line "${line}")
  set(name ${CMAKE_MATCH_1})
  string(TOLOWER "${CMAKE_MATCH_2}" initial)
  help2man(${CLI} cellform-cli-${name}.1 "${programs}" "--help-option=${name} --help"
           "--name=${initial}${CMAKE_MATCH_3}")
  # help2man names the page after the program; the title and the NAME line are the subcommand's.
  file(READ ${OUT}/cellform-cli-${name}.1 page)
  string(TOUPPER "cellform-cli-${name}" title)
  string(REPLACE "\n.TH CELLFORM-CLI " "\n.TH ${title} " page "${page}")
  string(REPLACE "\n.SH NAME\ncellform-cli " "\n.SH NAME\ncellform-cli-${name} " page "${page}")
  file(WRITE ${OUT}/cellform-cli-${name}.1 "${page}")
  list(APPEND subcommand_pages ".BR cellform-cli-${name} (1)")
endforeach()

list(REMOVE_ITEM programs ".BR cellform-cli (1)")
list(APPEND subcommand_pages ${programs})
help2man(${CLI} cellform-cli.1 "${subcommand_pages}" "--name=machine-part cell formation without a window")
if(WINDOW)
  help2man(${WINDOW} cellform.1 ".BR cellform-cli (1)" "--name=machine-part cell formation, the desktop window")
endif()

file(GLOB pages ${OUT}/*.1)
execute_process(COMMAND ${GZIP} -9nf ${pages} COMMAND_ERROR_IS_FATAL ANY)
