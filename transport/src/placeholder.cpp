// Holds the library's place until its first source file joins it.
