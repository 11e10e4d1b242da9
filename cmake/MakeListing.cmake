# Writes OUTPUT as UTF-8 with a byte-order mark, holding the files of INPUTS
# (a ;-list) one after the other: the program listing the text panel shows.
string(ASCII 239 187 191 bom)
set(listing "${bom}")
foreach(input IN LISTS INPUTS)
  file(READ "${input}" content)
  get_filename_component(name "${input}" NAME)
  string(APPEND listing "// ${name}\n\n${content}\n")
endforeach()
file(WRITE "${OUTPUT}" "${listing}")
