#!/usr/bin/env perl
# Finds the game's hint marks (the yellow cross-hairs it draws over a matching pair of pieces) in a
# mask of a screenshot, and prints the centre of each as "x y". The mask has one byte per pixel,
# 255 where the screenshot has the marks' colour (play_smoke.sh makes it with ImageMagick).
# Usage: find_hint_marks.pl MASK WIDTH HEIGHT
use strict;
use warnings;

my ($file, $w, $h) = @ARGV;
die "usage: find_hint_marks.pl MASK WIDTH HEIGHT\n" unless defined $h;
open(my $f, '<:raw', $file) or die "can't read $file\n";
my $mask = do { local $/; <$f> };
close $f;
die "$file is not a ${w}x$h mask\n" unless length($mask) == $w * $h;

# Runs of the marks' colour in a line of the mask, as [first, last].
sub runs {
  my ($line) = @_;
  my @out;
  push @out, [$-[0], $+[0] - 1] while $line =~ /\xff+/g;
  return @out;
}
sub row { return substr($mask, $_[0] * $w, $w); }
# The column x from row `from` to row `to` (within the mask); the runs found are offset by `from`.
sub column_runs {
  my ($x, $from, $to) = @_;
  $from = 0 if $from < 0;
  $to = $h - 1 if $to > $h - 1;
  my $line = join('', map { substr($mask, $_ * $w + $x, 1) } $from .. $to);
  return map { [$_->[0] + $from, $_->[1] + $from] } runs($line);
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
  my $line = row($y);
  next unless $line =~ /\xff/;
  for my $cx (pair_centres(15, runs($line))) {
    my $x = int($cx + 0.5);
    my @vertical = pair_centres(99, column_runs($x, $y - 32, $y + 32));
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
