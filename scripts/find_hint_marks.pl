#!/usr/bin/env perl
# Finds the game's hint marks (the yellow cross-hairs it draws over a matching pair of pieces) in a
# raw 8-bit RGB screenshot, and prints the centre of each as "x y".
# Usage: find_hint_marks.pl SHOT.rgb WIDTH HEIGHT
use strict;
use warnings;

my ($file, $w, $h) = @ARGV;
die "usage: find_hint_marks.pl SHOT.rgb WIDTH HEIGHT\n" unless defined $h;
open(my $f, '<:raw', $file) or die "can't read $file\n";
my $data = do { local $/; <$f> };
close $f;
die "$file is not ${w}x$h RGB\n" unless length($data) == $w * $h * 3;

# The mark's yellow, with room for a 16-bit display's rounding.
sub mark_colour {
  my ($x, $y) = @_;
  return 0 if $x < 0 || $y < 0 || $x >= $w || $y >= $h;
  my ($r, $g, $b) = unpack('C3', substr($data, ($y * $w + $x) * 3, 3));
  return abs($r - 255) <= 24 && abs($g - 230) <= 28 && abs($b - 90) <= 45;
}

# Runs of the mark's colour along a line, as [first, last].
sub runs {
  my ($on, $from, $to) = @_;
  my (@out, $start);
  for my $i ($from .. $to + 1) {
    my $hit = $i <= $to && $on->($i);
    if ($hit && !defined $start) {
      $start = $i;
    } elsif (!$hit && defined $start) {
      push @out, [$start, $i - 1];
      undef $start;
    }
  }
  return @out;
}

# Two runs of 5..longest pixels facing each other across a gap of 12..28 pixels: the cross-hair's
# opposite ticks. Gives the centre between each such pair.
sub pair_centres {
  my ($longest, @runs) = @_;
  my @ticks = grep { my $l = $_->[1] - $_->[0] + 1; $l >= 5 && $l <= $longest } @runs;
  my @centres;
  for my $i (0 .. $#ticks - 1) {
    my $gap = $ticks[$i + 1][0] - $ticks[$i][1] - 1;
    push @centres, ($ticks[$i][1] + $ticks[$i + 1][0]) / 2 if $gap >= 12 && $gap <= 28;
  }
  return @centres;
}

# A horizontal pair of ticks (at most 15 pixels long, so a piece's yellow is not taken for one)
# whose centre also lies between a vertical pair (there the ticks may run into the ring or into a
# mark above).
my @found;
for my $y (0 .. $h - 1) {
  for my $cx (pair_centres(15, runs(sub { mark_colour($_[0], $y) }, 0, $w - 1))) {
    my $x = int($cx + 0.5);
    my @vertical = pair_centres(99, runs(sub { mark_colour($x, $_[0]) }, $y - 32, $y + 32));
    push @found, [$cx, $y] if grep { abs($_ - $y) <= 3 } @vertical;
  }
}

# Each mark is found on a few neighbouring rows: one centre per mark.
my @marks;
for my $p (@found) {
  my ($m) = grep { abs($_->[0] / $_->[2] - $p->[0]) < 6 && abs($_->[1] / $_->[2] - $p->[1]) < 6 } @marks;
  if ($m) {
    $m->[0] += $p->[0];
    $m->[1] += $p->[1];
    $m->[2] += 1;
  } else {
    push @marks, [$p->[0], $p->[1], 1];
  }
}
printf "%d %d\n", $_->[0] / $_->[2] + 0.5, $_->[1] / $_->[2] + 0.5 for @marks;
