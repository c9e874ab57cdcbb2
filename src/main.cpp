// Process start: ready the standard streams, run the demonstration once,
// finish the streams, exit 0. Arguments are ignored; standard input is
// never read.

#include "celdemo.hpp"
#include "failure.hpp"
#include "text_io.hpp"

#include <new>

int main()
{
    start_output();
    std::set_new_handler(raise_storage_error);
    celdemo();
    finish_output();
    return 0;
}
