#pragma once

// TOpenDialog(owner): the open-file dialog. SetFilter("description|patterns", as in
// "File(*.bin)|*.bin"); Execute() shows it and waits: true when the user chose a file, false
// when cancelled. It accepts a typed name of a file that does not exist, adds no extension and
// opens with the last chosen file filled in; choosing a file makes its folder the working
// directory. FileName(), FileNameBytes() (the name as the file streams take it) and FileTitle()
// (the name without its folder, as a caption shows it). Choose(bytes) takes a file named
// elsewhere (the command line, a drop) as if chosen in the dialog: the name made absolute, its
// folder the working directory. Nothing of it persists from one run to the next.
