// Process start: ready the standard streams, run the demonstration once,
// finish the streams, exit 0. Arguments are ignored; standard input is
// never read.

#include "celdemo.hpp"
#include "output.hpp"

int main()
{
    start_output();
    celdemo();
    finish_output();
    return 0;
}
