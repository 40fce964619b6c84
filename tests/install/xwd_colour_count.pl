#!/usr/bin/perl
# SPDX-License-Identifier: GPL-3.0-or-later
# Counts the pixels of one colour in an X window dump (xwd, true colour, 24 or 32 bits a pixel).
# Usage: xwd_colour_count.pl FILE RRGGBB
use strict;
use warnings;

my ($file, $colour) = @ARGV;
die "usage: $0 FILE RRGGBB\n" unless defined $colour && $colour =~ /^[0-9a-fA-F]{6}$/;
open(my $in, '<:raw', $file) or die "$file: $!\n";
my $dump = do { local $/; <$in> };
close($in);

# The header is 25 big-endian words, then the window's name, then the colour map.
my @header = unpack('N25', $dump);
my ($header_size, $version, $width, $height, $byte_order, $bits_per_pixel, $bytes_per_line) =
    @header[0, 1, 4, 5, 7, 11, 12];
my ($red_mask, $green_mask, $blue_mask, $colour_count) = @header[14, 15, 16, 19];
die "$file: not an X11 window dump\n" unless $version == 7;
die "$file: $bits_per_pixel bits a pixel, 24 or 32 expected\n"
    unless $bits_per_pixel == 24 || $bits_per_pixel == 32;

sub shift_of { my $mask = shift; my $shift = 0; $shift++ until ($mask >> $shift) & 1; $shift }
my ($r, $g, $b) = map { hex } unpack('(A2)3', $colour);
my $wanted = ($r << shift_of($red_mask)) | ($g << shift_of($green_mask)) | ($b << shift_of($blue_mask));
my $mask = $red_mask | $green_mask | $blue_mask;

my $pixels = $header_size + 12 * $colour_count;
my $pixel_bytes = $bits_per_pixel / 8;
my $least_first = $byte_order == 0;
my $count = 0;
for my $row (0 .. $height - 1) {
  my $line = substr($dump, $pixels + $row * $bytes_per_line, $width * $pixel_bytes);
  for my $pixel (unpack("(a$pixel_bytes)*", $line)) {
    my $padded = $least_first ? $pixel . "\0" x (4 - $pixel_bytes) : "\0" x (4 - $pixel_bytes) . $pixel;
    $count++ if (unpack($least_first ? 'V' : 'N', $padded) & $mask) == $wanted;
  }
}
print "$count\n";
