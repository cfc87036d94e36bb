"""Colour distances as a viewer perceives them, for choosing and checking the rope palette.

sRGB to CIELAB, the CIEDE2000 difference, and dichromatic vision simulated with the
severity-1 matrices of Machado, Oliveira and Fernandes (2009) in linear RGB.
Run it to print the figures docs/palette.md quotes:  python3 assets/src/colour_science.py
"""
import math
def srgb_to_lin(c):
    c/=255.0
    return c/12.92 if c<=0.04045 else ((c+0.055)/1.055)**2.4
def lin_to_srgb(c):
    c=min(max(c,0.0),1.0)
    v = 12.92*c if c<=0.0031308 else 1.055*c**(1/2.4)-0.055
    return v*255.0
DEUT=[[0.367322,0.860646,-0.227968],[0.280085,0.672501,0.047413],[-0.011820,0.042940,0.968881]]
PROT=[[0.152286,1.052583,-0.204868],[0.114503,0.786281,0.099216],[-0.003882,-0.048116,1.051998]]
def simulate(rgb,M):
    l=[srgb_to_lin(c) for c in rgb]
    o=[sum(M[i][j]*l[j] for j in range(3)) for i in range(3)]
    return tuple(lin_to_srgb(c) for c in o)
def to_lab(rgb):
    r,g,b=[srgb_to_lin(c) for c in rgb]
    x=(0.4124564*r+0.3575761*g+0.1804375*b)/0.95047
    y=(0.2126729*r+0.7151522*g+0.0721750*b)
    z=(0.0193339*r+0.1191920*g+0.9503041*b)/1.08883
    f=lambda t: t**(1/3) if t>216/24389 else (24389/27*t+16)/116
    fx,fy,fz=f(x),f(y),f(z)
    return (116*fy-16,500*(fx-fy),200*(fy-fz))
def de2000(l1,l2):
    L1,a1,b1=l1;L2,a2,b2=l2
    C1=math.hypot(a1,b1);C2=math.hypot(a2,b2);Cb=(C1+C2)/2
    G=0.5*(1-math.sqrt(Cb**7/(Cb**7+25**7)))
    a1p=(1+G)*a1;a2p=(1+G)*a2
    C1p=math.hypot(a1p,b1);C2p=math.hypot(a2p,b2)
    h1p=math.degrees(math.atan2(b1,a1p))%360;h2p=math.degrees(math.atan2(b2,a2p))%360
    dLp=L2-L1;dCp=C2p-C1p
    if C1p*C2p==0: dhp=0
    else:
        dhp=h2p-h1p
        if dhp>180: dhp-=360
        elif dhp<-180: dhp+=360
    dHp=2*math.sqrt(C1p*C2p)*math.sin(math.radians(dhp/2))
    Lbp=(L1+L2)/2;Cbp=(C1p+C2p)/2
    if C1p*C2p==0: hbp=h1p+h2p
    elif abs(h1p-h2p)<=180: hbp=(h1p+h2p)/2
    elif h1p+h2p<360: hbp=(h1p+h2p+360)/2
    else: hbp=(h1p+h2p-360)/2
    T=1-0.17*math.cos(math.radians(hbp-30))+0.24*math.cos(math.radians(2*hbp))+0.32*math.cos(math.radians(3*hbp+6))-0.20*math.cos(math.radians(4*hbp-63))
    dth=30*math.exp(-((hbp-275)/25)**2)
    RC=2*math.sqrt(Cbp**7/(Cbp**7+25**7))
    SL=1+0.015*(Lbp-50)**2/math.sqrt(20+(Lbp-50)**2)
    SC=1+0.045*Cbp;SH=1+0.015*Cbp*T
    RT=-math.sin(math.radians(2*dth))*RC
    return math.sqrt((dLp/SL)**2+(dCp/SC)**2+(dHp/SH)**2+RT*(dCp/SC)*(dHp/SH))


def report():
    """Prints the distances docs/palette.md quotes."""
    from palette import ROPES, UI, rgb
    cols = [rgb(c) for c in ROPES]
    views = {"normal": lambda c: c, "deuteranopia": lambda c: simulate(c, DEUT),
             "protanopia": lambda c: simulate(c, PROT)}
    for name, f in views.items():
        lab = [to_lab(f(c)) for c in cols]
        pairs = sorted((de2000(lab[i], lab[j]), i, j) for i in range(16) for j in range(i + 1, 16))
        ground = to_lab(f(rgb(UI["cell"])))
        print("%-13s smallest %.1f  median %.1f  closest %s  nearest to the cell %.1f" % (
            name, pairs[0][0], pairs[len(pairs) // 2][0],
            ", ".join("%d/%d" % (i, j) for _, i, j in pairs[:3]), min(de2000(l, ground) for l in lab)))
    for k in (6, 8, 10, 16):
        m = min(de2000(to_lab(f(cols[i])), to_lab(f(cols[j])))
                for f in views.values() for i in range(k) for j in range(i + 1, k))
        print("first %2d colours: at least %.1f apart in every view" % (k, m))
    for name, f in views.items():
        lab = [to_lab(f(c)) for c in cols[:6]]
        print("first  6 colours, %-13s at least %.1f apart" % (name + ":", min(
            de2000(lab[i], lab[j]) for i in range(6) for j in range(i + 1, 6))))


if __name__ == "__main__":
    report()
