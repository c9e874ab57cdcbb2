// The demonstration itself: the cell record, the three links and the steps
// that create, link and print the list, narrated line by line.

#include "celdemo.hpp"

#include "link_check.hpp"
#include "output.hpp"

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
        static cell_link create() { return ::new (::operator new(sizeof(cell))) cell; }
    };

    cell_link head = nullptr;
    cell_link new_cell = nullptr;
    cell_link current = nullptr;

    // Writes the values from head on one line. The first value goes out
    // before any link is looked at: the list is never empty here.
    auto const print_list = [&head, &current] {
        current = head;
        put_field(current->value);
        for (;;) {
            CHECK_LINK(current);
            if (current->next == nullptr) {
                break;
            }
            current = current->next;
            CHECK_LINK(current);
            put_field(current->value);
        }
        new_line();
    };

    put("This program will create nodes in a linked list ");
    put("and explain when they are being connected and ");
    put("when they are being put in a different order.");
    new_line();

    head = cell::create();
    new_cell = cell::create();

    head->value = 14;
    head->next = nullptr;
    put("The 'head' cell has value: ");
    put_field(head->value);
    new_line();
    if (head->next == nullptr) {
        put_line("The next cell is null.");
    } else {
        put_line("The next cell is not null.");
    }

    new_cell->value = 21;
    new_cell->next = nullptr;
    put("The new cell has value: ");
    put_field(new_cell->value);
    new_line();

    put_line("Attaching the new cell to head.");
    head->next = new_cell;
    put_line("The list now looks like this:");
    print_list();

    // The line is opened before the cell exists, so a refused allocation
    // stops the run in the middle of it.
    put("Creating a new cell with value: ");
    new_cell = cell::create();
    new_cell->value = 35;
    put_field(new_cell->value);
    new_line();

    put_line("Inserting new cell at the end of the list.");
    new_cell->next = nullptr;
    // No search for the last cell: head's link, followed once, reaches the
    // second cell, which is the last one here.
    CHECK_LINK(head);
    current = head->next;
    CHECK_LINK(current);
    current->next = new_cell;

    put_line("The list now looks like this:");
    print_list();
    put_line("Program ended normally.");
}
