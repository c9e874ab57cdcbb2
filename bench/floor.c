/* The floor celdemo is measured against: the least a process can do to
   write the same bytes in the same 26 writes. Built and linked as the
   program is. */

#include <unistd.h>

struct piece {
    const char* text;
    size_t size;
};

#define PIECE(literal) {literal, sizeof literal - 1}

static const struct piece pieces[] = {
    PIECE("This program will create nodes in a linked list "),
    PIECE("and explain when they are being connected and "),
    PIECE("when they are being put in a different order."),
    PIECE("\n"),
    PIECE("The 'head' cell has value: "),
    PIECE("         14"),
    PIECE("\n"),
    PIECE("The next cell is null.\n"),
    PIECE("The new cell has value: "),
    PIECE("         21"),
    PIECE("\n"),
    PIECE("Attaching the new cell to head.\n"),
    PIECE("The list now looks like this:\n"),
    PIECE("         14"),
    PIECE("         21"),
    PIECE("\n"),
    PIECE("Creating a new cell with value: "),
    PIECE("         35"),
    PIECE("\n"),
    PIECE("Inserting new cell at the end of the list.\n"),
    PIECE("The list now looks like this:\n"),
    PIECE("         14"),
    PIECE("         21"),
    PIECE("         35"),
    PIECE("\n"),
    PIECE("Program ended normally.\n"),
};

int main(void)
{
    for (size_t i = 0; i < sizeof pieces / sizeof pieces[0]; ++i) {
        if (write(1, pieces[i].text, pieces[i].size) != (ssize_t)pieces[i].size) {
            return 1;
        }
    }
    return 0;
}
