# full_pipe.pl OUT COMMAND...: runs COMMAND with standard output on a
# non-blocking pipe that is already full, as some process managers leave it,
# and drains the pipe only after half a second. What COMMAND wrote, without
# the filling, goes to OUT; the exit status is COMMAND's.
use strict;
use warnings;
use Fcntl;

my $out = shift @ARGV;
pipe(my $reader, my $writer) or die "pipe: $!";
my $flags = fcntl($writer, F_GETFL, 0) or die "fcntl: $!";
fcntl($writer, F_SETFL, $flags | O_NONBLOCK) or die "fcntl: $!";

# Filled to the last byte: large writes first, then single bytes.
my $filling = 0;
for my $size (65536, 1) {
    while (defined(my $written = syswrite($writer, 'x' x $size))) {
        $filling += $written;
    }
}

defined(my $pid = fork) or die "fork: $!";
if ($pid == 0) {
    close $reader;
    open(STDOUT, '>&', $writer) or die "dup: $!";
    close $writer;
    exec @ARGV or die "exec: $!";
}
close $writer;
select(undef, undef, undef, 0.5);

open(my $copy, '>:raw', $out) or die "$out: $!";
while (sysread($reader, my $chunk, 65536)) {
    my $skip = $filling < length $chunk ? $filling : length $chunk;
    $filling -= $skip;
    print {$copy} substr($chunk, $skip);
}
close $copy or die "$out: $!";
waitpid($pid, 0);
exit($? & 127 ? 128 + ($? & 127) : $? >> 8);
