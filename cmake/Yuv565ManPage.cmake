# SPDX-License-Identifier: BSD-3-Clause
# cmake -DTOOL=<yuv565> -DOUTPUT=<yuv565.1> -DHELP2MAN=<help2man> -P Yuv565ManPage.cmake
# Writes the tool's man page from its own help: the summary from `yuv565 --help`, then one
# section per command from `yuv565 COMMAND --help`, so the page never drifts from the tool.
execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE help COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "\nCommands:\n(  [^\n]+\n)+" commands "${help}")
string(REGEX MATCHALL "\n  ([a-z0-9-]+)" names "${commands}")
set(include "")
foreach(name IN LISTS names)
  string(STRIP "${name}" name)
  execute_process(COMMAND ${TOOL} ${name} --help OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
  # A backslash is roff's escape; lines starting with a dot or a quote would be requests.
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" text "\n${text}")
  string(APPEND include "[COMMAND ${name}]\n.nf\n${text}\n.fi\n")
endforeach()
file(WRITE ${OUTPUT}.include "${include}")
execute_process(COMMAND ${HELP2MAN} --no-info --section=1 --source=yuv565
                  "--name=integer-only YUV/RGB565 conversion, rotation and scaling"
                  --include=${OUTPUT}.include --output=${OUTPUT} ${TOOL}
                COMMAND_ERROR_IS_FATAL ANY)
