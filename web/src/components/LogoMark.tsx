const BODY_PATH =
  'M160 2850 L2560 2850 L3200 2210 L3200 80 L160 80 Z M400 2610 L2440 2610 L2960 2090 L2960 320 L400 320 Z ' +
  'M2440 2610 L2440 2090 L2960 2090 Z M1120 1650 L2600 1650 L2600 1450 L1120 1450 Z ' +
  'M1540 1210 L2600 1210 L2600 1010 L1540 1010 Z M1980 770 L2600 770 L2600 570 L1980 570 Z';

export function LogoMark({ size = 22, className }: { size?: number; className?: string }) {
  return (
    <svg
      viewBox="0 0 336 297"
      height={size}
      width={(size * 336) / 297}
      className={className}
      aria-hidden="true"
      focusable="false"
    >
      <g transform="translate(0,297) scale(0.1,-0.1)">
        <path d={BODY_PATH} fillRule="evenodd" style={{ fill: 'var(--logo-body)' }} />
      </g>
      <polygon points="56,127.6 56,257 185.4,257" style={{ fill: 'var(--logo-accent)' }} />
    </svg>
  );
}
