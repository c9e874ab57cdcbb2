// The demonstration run, the program's whole logic.
#pragma once

// Builds a three-cell singly linked list and narrates every step on standard
// output. A failed link check, allocation or write ends the process with a
// failure report; otherwise it returns after the closing line.
void celdemo();
