# even-digits-a in Perl, reading its number as a C program's scanf("%d")
# does: white space skipped, an optional sign, digits up to the first other
# character. It reads only as far as the first line that is not blank.
use strict;
use warnings;

binmode STDIN;
my $data = '';
while (my $line = <STDIN>) {
    $data .= $line;
    last if $data =~ /[^ \t\n\r\x0B\x0C]/;
}
my $n = 0;
if ($data =~ /\A[ \t\n\r\x0B\x0C]*([-+]?)([0-9]+)/) {
    my ($sign, $digits) = ($1, $2);
    # Thousands of leading zeros are fine; more than five digits after them
    # are out of range whatever they are.
    $digits =~ s/\A0+(?=[0-9])//;
    $digits = '100000' if length $digits > 5;
    $n = $sign eq '-' ? -$digits : $digits + 0;
}
if ($n <= 999 || $n > 9999) {
    print "-1\n";
    exit 1;
}
my $lowered = join '', map { $_ - $_ % 2 } split //, $n;
print $lowered + 0, "\n";
