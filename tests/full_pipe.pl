# full_pipe.pl FD OUT COMMAND...: runs COMMAND with its descriptor FD (1,
# standard output, or 2, standard error) on a non-blocking pipe that is
# already full, as some process managers leave it, and drains the pipe only
# after half a second. What COMMAND wrote there, without the filling, goes
# to OUT; the exit status is COMMAND's.
use strict;
use warnings;
use Fcntl;

my ($fd, $out) = splice(@ARGV, 0, 2);
$fd == 1 || $fd == 2 or die "full_pipe.pl: FD is 1 or 2, not $fd";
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
    if ($fd == 1) {
        open(STDOUT, '>&', $writer) or die "dup: $!";
    } else {
        open(STDERR, '>&', $writer) or die "dup: $!";
    }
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
