// The demonstration itself: the cell record, the three links and the steps
// that create, link and print the list, narrated line by line.

#include "celdemo.hpp"

#include "link_check.hpp"
#include "output.hpp"
#include "trace.hpp"

#include <cstddef>
#include <cstdint>
#include <new>

void celdemo()
{
    struct cell;
    using cell_link = cell*;
    struct cell {
        std::int32_t value = 0;
        cell_link next = nullptr;

        // Each cell is a real request to the heap: operator new is called
        // directly because a new-expression whose cell never escapes may be
        // optimised away. A refused request does not return here (heap.cpp).
        // The cells are never released: they live until the process ends,
        // and the leak checkers excuse what this function allocates, by name.
        static cell_link create(source_line where = {})
        {
            note(ran::allocation, where);
            return ::new (::operator new(sizeof(cell))) cell;
        }
    };

    // The run's own links, kept together so that one address finds them.
    struct named_links {
        cell_link head = nullptr;
        cell_link new_cell = nullptr;
        cell_link current = nullptr;
    };
    named_links links;
    cell_link& head = links.head;
    cell_link& new_cell = links.new_cell;
    cell_link& current = links.current;

#ifdef __wasi__
    // The layout that the page reads (web/memory.mjs): a change here
    // must change it there, not silently break the drawing.
    static_assert(sizeof(cell) == 8 && offsetof(cell, value) == 0 && offsetof(cell, next) == 4);
    static_assert(sizeof(named_links) == 12 && offsetof(named_links, head) == 0 &&
                  offsetof(named_links, new_cell) == 4 && offsetof(named_links, current) == 8);
    celdemo_links = &links;
#endif

    // Every link is checked before it is followed, even one that the run
    // has just set: between two writes, the page that runs the module can
    // cut any of them, and a cut link must end in the check's report, not
    // in a value read from, or written to, address 0.

    // Writes the values from head on one line; the list is never empty.
    auto const print_list = [&head, &current] {
        current = head;
        put_field(CHECK_LINK(current)->value);
        while (current->next != nullptr) {
            current = current->next;
            put_field(CHECK_LINK(current)->value);
        }
        new_line();
    };

    put("This program will create nodes in a linked list ");
    put("and explain when they are being connected and ");
    put("when they are being put in a different order.");
    new_line();

    head = cell::create();
    new_cell = cell::create();

    CHECK_LINK(head)->value = 14;
    head->next = nullptr;
    put("The 'head' cell has value: ");
    put_field(CHECK_LINK(head)->value);
    new_line();
    if (CHECK_LINK(head)->next == nullptr) {
        put_line("The next cell is null.");
    } else {
        put_line("The next cell is not null.");
    }

    CHECK_LINK(new_cell)->value = 21;
    new_cell->next = nullptr;
    put("The new cell has value: ");
    put_field(CHECK_LINK(new_cell)->value);
    new_line();

    put_line("Attaching the new cell to head.");
    CHECK_LINK(head)->next = new_cell;
    put_line("The list now looks like this:");
    print_list();

    // The line is opened before the cell exists, so a refused allocation
    // stops the run in the middle of it.
    put("Creating a new cell with value: ");
    new_cell = cell::create();
    CHECK_LINK(new_cell)->value = 35;
    put_field(new_cell->value);
    new_line();

    put_line("Inserting new cell at the end of the list.");
    CHECK_LINK(new_cell)->next = nullptr;
    // No search for the last cell: head's link, followed once, reaches the
    // second cell, which is the last one here.
    current = CHECK_LINK(head)->next;
    CHECK_LINK(current)->next = new_cell;

    put_line("The list now looks like this:");
    print_list();
    put_line("Program ended normally.");
}
