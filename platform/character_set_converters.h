#pragma once
// Converting text between character sets inside a process that will soon be closed to files: some
// C libraries (glibc among them) load each converter's tables from files on first use, and keep a
// loaded table only while a converter uses it.

// Opens the converters between UTF-8 and UTF-16LE, UTF-32LE and Latin-1 (and to Latin-1 by
// transliteration) and keeps them open for the life of the process, so that later conversions
// between those sets need no file. Once per process; later calls do nothing.
void KeepCharacterSetConvertersLoaded();
